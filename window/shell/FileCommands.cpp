/*
 * Keeps the command states computed from the batch and checks them again before passing a command
 * on, so a call that comes while its command is off does nothing.
 */
#include "window/shell/FileCommands.h"

#include "settings/BatchSettings.h"

namespace quillmote {

void FileCommands::follow(Batch& batch) {
    connect(&batch, &Batch::phaseChanged, this, &FileCommands::update);
    connect(&batch, &Batch::canStartChanged, this, &FileCommands::update);
    connect(&batch, &Batch::saveFailureChanged, this, &FileCommands::update);
    connect(&batch, &Batch::resultsChanged, this, &FileCommands::update);
}

void FileCommands::refresh() {
    // Without a batch the default states turn all three commands off.
    states_ = batch() ? commandStates(batch()->phase(), batch()->canStart(), !batch()->results().isEmpty())
                      : CommandStates{};
}

void FileCommands::setGlobalMenu(bool globalMenu) {
    if (globalMenu_ != globalMenu) {
        globalMenu_ = globalMenu;
        // Notifies windowShortcuts too, which is the opposite of globalMenu.
        emit globalMenuChanged();
    }
}

void FileCommands::open(const QList<QUrl>& files) {
    if (batch() && canOpen()) {
        // The stored settings are read at this moment, so the batch starts with the latest ones.
        batch()->start(files, BatchSettings::stored());
    }
}

void FileCommands::showInFinder() {
    if (batch() && canShowInFinder()) {
        batch()->showInFinder();
    }
}

void FileCommands::clear() {
    if (batch() && canClear()) {
        batch()->clear();
    }
}

}  // namespace quillmote
