#pragma once

// The File menu's commands as the main window, its shortcuts and its context menu offer them:
// which of them can be chosen follows the application's one batch.

#include "window/binding/BatchBinding.h"
#include "window/rules/CommandStates.h"
#include "window/rules/ShortcutOwner.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QUrl>

namespace quillmote {

class FileCommands : public quillmote::BatchValues {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool canOpen READ canOpen NOTIFY changed)
    Q_PROPERTY(bool canShowInFinder READ canShowInFinder NOTIFY changed)
    Q_PROPERTY(bool canClear READ canClear NOTIFY changed)
    // Whether the desktop shows the File menu in a global menu bar, which then answers the
    // commands' key sequences; the window's shortcuts answer them only without one.
    Q_PROPERTY(bool globalMenu READ globalMenu WRITE setGlobalMenu NOTIFY globalMenuChanged)
    Q_PROPERTY(bool windowShortcuts READ windowShortcuts NOTIFY globalMenuChanged)

public:
    using BatchValues::BatchValues;

    bool canOpen() const { return states_.open; }
    bool canShowInFinder() const { return states_.showInFinder; }
    bool canClear() const { return states_.clear; }
    bool globalMenu() const { return globalMenu_; }
    void setGlobalMenu(bool globalMenu);
    bool windowShortcuts() const { return shortcutOwner(globalMenu_) == ShortcutOwner::Window; }

    // "Open…" after the panel closed: starts a batch with the chosen files and the stored
    // preset. An empty list (the panel was cancelled) starts nothing.
    Q_INVOKABLE void open(const QList<QUrl>& files);
    Q_INVOKABLE void showInFinder();
    Q_INVOKABLE void clear();

signals:
    void globalMenuChanged();

protected:
    void refresh() override;
    void follow(Batch& batch) override;

private:
    CommandStates states_;
    bool globalMenu_ = false;
};

}  // namespace quillmote
