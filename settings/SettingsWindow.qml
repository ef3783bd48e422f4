import QtQuick
import QtQuick.Window

// The settings window: a fixed 440 × 320 window around SettingsView. Hidden until shown; every
// showing starts from the store as it is then.
Window {
    id: window

    title: qsTr("Quillmote Settings")
    width: 440
    height: 320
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
        anchors.fill: parent
    }
}
