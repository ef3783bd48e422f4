/*
 * Keeps the enabled states of the file commands in step with the batch and passes chosen commands
 * on to it. Each followed signal leads to update(), and the commands test the stored states before
 * they act.
 */
#include "window/FileCommands.h"

#include "window/BatchSlot.h"

namespace quillmote {

FileCommands::FileCommands(QObject* parent) : QObject(parent) {}

QObject* FileCommands::batchObject() const {
    return batch_;
}

void FileCommands::setBatchObject(QObject* batch) {
    setBatch(qobject_cast<Batch*>(batch));
}

void FileCommands::setBatch(Batch* batch) {
    const bool changed = rebindBatch(batch_, batch, *this, [this](Batch& next) {
        connect(&next, &Batch::phaseChanged, this, &FileCommands::update);
        connect(&next, &Batch::canStartChanged, this, &FileCommands::update);
        connect(&next, &Batch::saveFailureChanged, this, &FileCommands::update);
    });
    if (!changed) {
        return;
    }
    // The states are settled before batchChanged, so its handlers see those of the new batch.
    update();
    emit batchChanged();
}

void FileCommands::open(const QList<QUrl>& files) {
    if (batch_ && canOpen()) {
        batch_->start(files);
    }
}

void FileCommands::showInFinder() {
    if (batch_ && canShowInFinder()) {
        batch_->showInFinder();
    }
}

void FileCommands::clear() {
    if (batch_ && canClear()) {
        batch_->clear();
    }
}

void FileCommands::update() {
    // Without a batch the states are the default ones. Comparing first keeps statesChanged quiet
    // when a batch signal alters none of them.
    const CommandStates next = batch_ ? commandStates(batch_->phase(), batch_->canStart()) : CommandStates{};
    if (next != states_) {
        states_ = next;
        emit statesChanged();
    }
}

}  // namespace quillmote
