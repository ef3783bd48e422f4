import QtQuick
import QtQuick.Controls

// An on/off switch whose off state reads as clearly as its on state: a grey track with a
// rimmed knob at the leading end, or the accent colour with the knob at the trailing end.
Switch {
    id: control

    readonly property color rim: palette.windowText

    indicator: Rectangle {
        implicitWidth: 40
        implicitHeight: 22
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: height / 2
        color: control.checked ? control.palette.highlight : Qt.rgba(control.rim.r, control.rim.g, control.rim.b, 0.28)
        border.width: 1
        border.color: control.checked ? Qt.darker(control.palette.highlight, 1.15)
                                      : Qt.rgba(control.rim.r, control.rim.g, control.rim.b, 0.45)
        opacity: control.enabled ? 1 : 0.45

        Rectangle {
            width: parent.height - 4
            height: width
            radius: width / 2
            x: control.checked ? parent.width - width - 2 : 2
            anchors.verticalCenter: parent.verticalCenter
            color: "white"
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, 0.25)
        }

        // Two points of the accent colour round the track while focus came from the keyboard.
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: parent.radius + 3
            color: "transparent"
            border.width: 2
            border.color: control.palette.highlight
            visible: control.visualFocus
        }
    }
}
