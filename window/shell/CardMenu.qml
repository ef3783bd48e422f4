import QtQuick
import QtQuick.Controls
import Quillmote.Window

// The File menu's commands as a context menu of the card, for desktops without a global
// menu bar.
Menu {
    id: menu

    required property FileCommands commands
    // The key sequences shown beside "Open…" and "Settings…", in the desktop's words.
    property string openShortcut
    property string settingsShortcut

    signal openRequested()
    signal settingsRequested()

    // Opened near an edge, it stays inside the card rather than running off the window.
    margins: 8

    // A popup does not take the window's palette along when the scheme changes.
    Component.onCompleted: Appearance.follow(menu)

    CardMenuItem {
        shortcut: menu.openShortcut
        text: qsTr("Open…")
        enabled: menu.commands.canOpen
        onTriggered: menu.openRequested()
    }
    MenuSeparator {}
    MenuItem {
        text: qsTr("Show in Folder")
        enabled: menu.commands.canShowInFinder
        onTriggered: menu.commands.showInFinder()
    }
    MenuItem {
        text: qsTr("Clear")
        enabled: menu.commands.canClear
        onTriggered: menu.commands.clear()
    }
    MenuSeparator {}
    CardMenuItem {
        shortcut: menu.settingsShortcut
        text: qsTr("Settings…")
        onTriggered: menu.settingsRequested()
    }
}
