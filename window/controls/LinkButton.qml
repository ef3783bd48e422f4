import QtQuick
import QtQuick.Templates as T
import Quillmote.Window

// A button drawn as a text link in the link colour, underlined under the pointer and
// darker while pressed.
T.Button {
    id: control

    // A click does not take the keyboard focus; Tab does.
    focusPolicy: Qt.TabFocus
    // Hidden, it is neither shown to assistive technology nor reachable.
    Accessible.ignored: !visible
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: 3
    leftPadding: 6
    rightPadding: 6
    font.pixelSize: 13
    // Return presses the focused link as Space does.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Text {
        text: control.text
        font.pixelSize: control.font.pixelSize
        font.underline: control.hovered
        color: control.down ? Qt.darker(Appearance.link, 1.2) : Appearance.link
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Item {
        FocusRing {
            shown: control.visualFocus
            innerRadius: 4
        }
    }
}
