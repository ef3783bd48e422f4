import QtQuick
import QtQuick.Templates as T
import Quillmote.Window

// A button drawn as a pane of glass: a translucent fill with a hairline rim that brightens
// under the pointer and darkens while pressed. The prominent kind is filled with the accent
// colour, for the one default action of a row.
T.Button {
    id: control

    property bool prominent: false
    // As on the desktop the design comes from, a click does not take the keyboard focus:
    // only Tab does, so a clicked "Clear" does not hand its focus on to "Choose PDFs…".
    focusPolicy: Qt.TabFocus

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 14
    rightPadding: 14
    topPadding: 6
    bottomPadding: 6
    font.pixelSize: 13
    opacity: enabled ? 1 : 0.45
    // Hidden, it is neither shown to assistive technology nor reachable.
    Accessible.ignored: !visible
    // Return presses the focused button as Space does, before any default action.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.prominent ? "white" : Appearance.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitWidth: 72
        implicitHeight: 28
        radius: height / 2
        // The prominent fill deepens under the pointer rather than lightening, so that its
        // white title keeps its contrast.
        color: control.prominent ? (control.down ? Qt.darker(Appearance.prominentFill, 1.25)
                                                 : control.hovered ? Qt.darker(Appearance.prominentFill, 1.1)
                                                                   : Appearance.prominentFill)
                                 : (control.down ? Appearance.glassPressedFill
                                                 : control.hovered ? Appearance.glassHoverFill
                                                                   : Appearance.glassFill)
        border.width: 1
        border.color: control.hovered && !control.prominent ? Appearance.glassHoverBorder : Appearance.glassBorder

        FocusRing {
            shown: control.visualFocus
            innerRadius: parent.radius
        }
    }
}
