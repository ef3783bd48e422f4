#include "window/status/PasswordEntryModel.h"

#include "texts/BatchStatusTexts.h"

#include <QCoreApplication>

namespace quillmote {

namespace {

using State = PasswordEntryModel::State;

State stateOf(const Batch* batch, bool asked) {
    if (!batch)
        return State::None;
    const Phase& phase = batch->phase();
    if (const Problem* problem = phase.problem()) {
        if (problem->kind == Problem::Kind::WrongPassword)
            return asked ? State::Wrong : State::Offered;
        if (problem->kind == Problem::Kind::Locked)
            return asked ? State::Asking : State::Offered;
        return State::None;
    }
    if (!batch->hasPassword())
        return State::None;
    return phase.isCompressing() ? State::Accepted : phase.isChecking() ? State::Checking : State::None;
}

}  // namespace

void PasswordEntryModel::follow(Batch& followed) {
    connect(&followed, &Batch::phaseChanged, this, [this, &followed] {
        // A wrong password asks again at once; any other change closes the field.
        const Problem* problem = followed.phase().problem();
        asked_ = problem && problem->kind == Problem::Kind::WrongPassword;
        update();
    });
    connect(&followed, &Batch::indexChanged, this, &PasswordEntryModel::update);
    connect(&followed, &Batch::filesChanged, this, &PasswordEntryModel::update);
}

void PasswordEntryModel::refresh() {
    state_ = stateOf(batch(), asked_);
    const QString file = batch() ? texts::currentFileName(batch()->files(), batch()->index()) : QString();
    fieldName_ = QCoreApplication::translate("PasswordEntry", "Password for %1").arg(file);
}

void PasswordEntryModel::ask() {
    if (state_ != State::Offered)
        return;
    asked_ = true;
    update();
}

void PasswordEntryModel::cancel() {
    if (!asking())
        return;
    asked_ = false;
    update();
}

void PasswordEntryModel::submit(const QString& password) {
    if (!asking() || password.isEmpty() || !batch())
        return;
    batch()->enterPassword(password);
}

}  // namespace quillmote
