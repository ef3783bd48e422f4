/*
 * Works out what a password field should show from the batch's phase and two flags that hold what
 * the user last did with the field. Opening and closing change only the flags, submitting changes
 * only the batch, and refresh alone assigns the state.
 */
#include "window/status/PasswordEntryModel.h"

#include "texts/BatchStatusTexts.h"

#include <QCoreApplication>

namespace quillmote {

namespace {

using State = PasswordEntryModel::State;

// A wrong password asks again at once, until the user closes the field; a file that needs
// one asks once the user opens it.
State stateOf(const Batch* batch, bool opened, bool closed) {
    if (!batch)
        return State::None;
    const Phase& phase = batch->phase();
    if (const Problem* problem = phase.problem()) {
        // Cancelling here gives Offered, and a later ask clears closed_, so the field returns as
        // Wrong rather than Asking.
        if (problem->kind == Problem::Kind::WrongPassword)
            return closed ? State::Offered : State::Wrong;
        if (problem->kind == Problem::Kind::Locked)
            return opened ? State::Asking : State::Offered;
        return State::None;
    }
    if (!batch->hasPassword())
        return State::None;
    return phase.isCompressing() ? State::Accepted : phase.isChecking() ? State::Checking : State::None;
}

}  // namespace

void PasswordEntryModel::follow(Batch& batch) {
    connect(&batch, &Batch::phaseChanged, this, [this] {
        // Both flags go before update, so a second wrong password opens the field again even if
        // the user closed it after the first. Index and file changes leave the flags alone.
        opened_ = false;
        closed_ = false;
        update();
    });
    connect(&batch, &Batch::indexChanged, this, &PasswordEntryModel::update);
    connect(&batch, &Batch::filesChanged, this, &PasswordEntryModel::update);
}

void PasswordEntryModel::refresh() {
    state_ = stateOf(batch(), opened_, closed_);
    const QString file = batch() ? texts::currentFileName(batch()->files(), batch()->index()) : QString();
    fieldName_ = QCoreApplication::translate("PasswordEntry", "Password for %1").arg(file);
}

void PasswordEntryModel::ask() {
    if (state_ != State::Offered)
        return;
    opened_ = true;
    closed_ = false;
    update();
}

void PasswordEntryModel::cancel() {
    if (!asking())
        return;
    opened_ = false;
    closed_ = true;
    update();
}

void PasswordEntryModel::submit(const QString& password) {
    if (!asking() || password.isEmpty() || !batch())
        return;
    batch()->enterPassword(password);
}

}  // namespace quillmote
