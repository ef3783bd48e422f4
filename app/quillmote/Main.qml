import QtQml
import QtQuick
import QtQuick.Window
import Qt.labs.platform as Platform
import Quillmote.App
import Quillmote.Batch
import Quillmote.Settings
import Quillmote.Window

// The main window: no title bar of its own, its rounded card is the visible shape. It can be
// moved and resized but neither maximised, minimised nor made full screen.
Window {
    id: mainWindow

    required property Batch batch
    // The files of a later launch or of this one's command line (LaunchFiles).
    required property var launch

    function showSettings() {
        settings.show()
    }

    // Ctrl+Q: the settings window goes too, and the main window closes as "Close" does, so
    // that the batch's rules for a closed window decide whether the process ends.
    function quit() {
        settings.close()
        mainWindow.close()
    }

    title: "Quillmote"
    width: 440
    height: 404
    minimumWidth: 380
    minimumHeight: 324
    visible: true
    color: "transparent"
    flags: Qt.Window | Qt.FramelessWindowHint

    Component.onCompleted: Appearance.follow(mainWindow)

    // Without a compositor the transparent corners would show black.
    WindowShape {
        window: mainWindow
        radius: contentView.cornerRadius
    }

    // A frameless Qt window lets an X11 window manager do anything, and openbox ignores the
    // Motif hints that could say otherwise for maximising, so each such state is undone.
    onVisibilityChanged: visibility => {
        if (visibility === Window.FullScreen || visibility === Window.Minimized
                || visibility === Window.Maximized)
            showNormal()
    }

    ContentView {
        id: contentView
        anchors.fill: parent
        batch: mainWindow.batch
        globalMenu: GlobalMenu.available
        // Why files given on the command line were not taken, where a drop of them tells it.
        launchRefusal: mainWindow.launch.refusal
        onLaunchRefusalDismissed: mainWindow.launch.dismiss()
        onSettingsRequested: mainWindow.showSettings()
        onQuitRequested: mainWindow.quit()
    }

    SettingsWindowHost {
        id: settings
        owner: mainWindow
        onOpened: window => Appearance.follow(window)
        onQuitRequested: mainWindow.quit()
    }

    // Only where the desktop draws menu bars; elsewhere the card's context menu and the
    // shortcuts offer the same commands. Where it is, its items alone answer the key
    // sequences: the content view leaves them to it.
    Instantiator {
        active: GlobalMenu.available
        // The menu bar uses this file's ids, which QML resolves there but Qt 6.4's qmllint
        // looks for only inside its delegate.
        // qmllint disable unqualified
        delegate: Platform.MenuBar {
            window: mainWindow

            Platform.Menu {
                title: qsTr("File")

                Platform.MenuItem {
                    text: qsTr("Open…")
                    // Nor does it know the enumerations of value types such as StandardKey.
                    shortcut: StandardKey.Open
                    enabled: contentView.commands.canOpen
                    onTriggered: contentView.open()
                }
                Platform.MenuSeparator {}
                Platform.MenuItem {
                    text: qsTr("Show in Folder")
                    enabled: contentView.commands.canShowInFinder
                    onTriggered: contentView.commands.showInFinder()
                }
                Platform.MenuItem {
                    text: qsTr("Clear")
                    enabled: contentView.commands.canClear
                    onTriggered: contentView.commands.clear()
                }
                Platform.MenuSeparator {}
                Platform.MenuItem {
                    text: qsTr("Settings…")
                    shortcut: "Ctrl+,"
                    role: Platform.MenuItem.PreferencesRole
                    onTriggered: mainWindow.showSettings()
                }
            }
        }
        // qmllint enable unqualified
    }
}
