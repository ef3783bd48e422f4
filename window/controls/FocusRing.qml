import QtQuick
import Quillmote.Window

// The keyboard focus ring of the window's controls: two points of the accent colour just
// outside the control's own shape, shown only while focus came from the keyboard.
Rectangle {
    required property bool shown
    // The corner radius of the shape the ring goes round.
    property real innerRadius: 0
    readonly property int gap: 1

    anchors.fill: parent
    anchors.margins: -(border.width + gap)
    radius: innerRadius + border.width + gap
    color: "transparent"
    border.width: 2
    border.color: Appearance.accent
    visible: shown
}
