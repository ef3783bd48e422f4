#include "window/FileCommands.h"

namespace quillmote {

FileCommands::FileCommands(QObject* parent) : QObject(parent) {}

QObject* FileCommands::batchObject() const {
    return batch_;
}

void FileCommands::setBatchObject(QObject* batch) {
    setBatch(qobject_cast<Batch*>(batch));
}

void FileCommands::setBatch(Batch* batch) {
    if (batch_ == batch) {
        return;
    }
    if (batch_) {
        batch_->disconnect(this);
    }
    batch_ = batch;
    if (batch_) {
        connect(batch_, &Batch::phaseChanged, this, &FileCommands::update);
        connect(batch_, &Batch::canStartChanged, this, &FileCommands::update);
        connect(batch_, &Batch::saveFailureChanged, this, &FileCommands::update);
    }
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
    const CommandStates next = batch_ ? commandStates(batch_->phase(), batch_->canStart()) : CommandStates{};
    if (next != states_) {
        states_ = next;
        emit statesChanged();
    }
}

}  // namespace quillmote
