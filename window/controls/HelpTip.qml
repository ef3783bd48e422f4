import QtQuick
import QtQuick.Controls
import Quillmote.Window

// The tooltip of the window's controls: a small rounded label in the window's colours, shown
// below the control it names so that it never covers the header's title.
ToolTip {
    id: tip

    readonly property int gap: 4
    readonly property int widest: 320

    delay: 600
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? parent.height + gap : 0
    width: Math.min(implicitWidth, widest)
    topPadding: 4
    bottomPadding: 4
    leftPadding: 8
    rightPadding: 8
    font.pixelSize: 12

    contentItem: Text {
        text: tip.text
        font: tip.font
        color: tip.palette.toolTipText
        wrapMode: Text.Wrap
    }

    background: Rectangle {
        radius: 6
        color: tip.palette.toolTipBase
        border.width: 1
        border.color: Appearance.glassBorder
    }

    // A popup does not take the window's palette along when the scheme changes.
    Component.onCompleted: Appearance.follow(tip)
}
