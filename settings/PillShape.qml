import QtQuick
import QtQuick.Templates as T

// The pill that the settings window's buttons and list button are drawn on.
Rectangle {
    id: pill

    required property T.Control control
    // Pressed, and filled with the accent colour as a dialog's default button is.
    property bool down: false
    property bool highlighted: false
    readonly property color rim: control.palette.mid

    implicitHeight: 28
    radius: height / 2
    color: highlighted ? (down ? Qt.darker(control.palette.highlight, 1.2)
                               : control.hovered ? Qt.lighter(control.palette.highlight, 1.12)
                                                 : control.palette.highlight)
                       : (down ? control.palette.mid
                               : control.hovered ? control.palette.light : control.palette.button)
    border.width: 1
    border.color: Qt.rgba(rim.r, rim.g, rim.b, control.hovered ? 0.9 : 0.6)
    opacity: control.enabled ? 1 : 0.45

    // Two points of the accent colour round the pill while focus came from the keyboard.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        radius: pill.radius + 3
        color: "transparent"
        border.width: 2
        border.color: pill.control.palette.highlight
        visible: pill.control.visualFocus
    }
}
