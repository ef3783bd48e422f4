import QtQuick
import QtQuick.Window

// The settings window: a fixed 440 × 364 window around SettingsView, over the store as it is
// when the window opens. Escape and Ctrl+W close it, as they close a desktop's dialogs, and
// Ctrl+Q asks the application to quit, as from its main window.
Window {
    id: window

    signal quitRequested()

    // The desktop adds the application's name to the title itself.
    title: qsTr("Settings")
    width: 440
    height: 364
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    visible: false
    flags: Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint

    onVisibleChanged: {
        if (visible)
            content.reload()
    }

    SettingsView {
        id: content
        objectName: "settingsView"
        anchors.fill: parent
    }

    // A popup on show (the quality list, the alert) takes Escape first and closes itself.
    Shortcut {
        objectName: "closeSettingsShortcut"
        sequences: ["Escape", "Ctrl+W"]
        enabled: !content.showsPopup
        onActivated: window.close()
    }

    Shortcut {
        objectName: "quitShortcut"
        sequence: "Ctrl+Q"
        onActivated: window.quitRequested()
    }
}
