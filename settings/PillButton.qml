import QtQuick
import QtQuick.Templates as T

// A push button of the settings window drawn as the main window draws its own: a pill with a
// hairline rim that brightens under the pointer and darkens while pressed, and a focus ring
// of two points in the accent colour. Its colours come from the window's palette.
T.Button {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 14
    rightPadding: 14
    topPadding: 5
    bottomPadding: 5
    // Return presses the focused button as Space does.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.highlighted ? control.palette.highlightedText : control.palette.buttonText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: PillShape {
        control: control
        down: control.down
        highlighted: control.highlighted
        implicitWidth: 64
    }
}
