import QtQuick
import QtQuick.Controls
import Quillmote.Window

// The File menu's commands as a context menu of the card, for desktops without a global
// menu bar.
Menu {
    id: menu

    required property FileCommands commands

    signal openRequested()
    signal settingsRequested()

    // A popup does not take the window's palette along when the scheme changes.
    Component.onCompleted: Appearance.follow(menu)

    MenuItem {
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
    MenuItem {
        text: qsTr("Settings…")
        onTriggered: menu.settingsRequested()
    }
}
