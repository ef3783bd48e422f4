import QtQuick
import QtQuick.Window
import Quillmote.Window

// The top of the card: "Close" at the leading end, "Settings" at the trailing end and the
// title centred over the row. Dragging anywhere but on the buttons moves the window.
Item {
    id: header

    required property string title

    signal closeRequested()
    signal settingsRequested()

    implicitHeight: 52

    DragHandler {
        target: null
        onActiveChanged: {
            if (active && header.Window.window)
                header.Window.window.startSystemMove()
        }
    }

    HeaderButton {
        id: closeButton
        objectName: "closeButton"
        x: 10
        y: 10
        text: qsTr("Close")
        symbol: "icons/xmark.svg"
        onClicked: header.closeRequested()
    }

    Text {
        id: titleText
        objectName: "title"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: closeButton.verticalCenter
        width: Math.min(implicitWidth, parent.width - 2 * (closeButton.x + closeButton.width + 8))
        text: header.title
        font.family: MonospacedDigits.family
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Appearance.text
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    HeaderButton {
        objectName: "settingsButton"
        x: parent.width - width - 10
        y: 10
        text: qsTr("Settings")
        symbol: "icons/gearshape.svg"
        onClicked: header.settingsRequested()
    }
}
