import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Templates as T
import Quillmote.Window

// A circular glass button of the header, showing one symbol; its label is what assistive
// technology reads and what its tooltip shows.
T.Button {
    id: control

    required property url symbol

    implicitWidth: 32
    implicitHeight: 32
    padding: 6
    display: T.AbstractButton.IconOnly
    focusPolicy: Qt.TabFocus
    Accessible.name: text
    // Return presses the focused button as Space does.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    HelpTip {
        objectName: "tip"
        visible: control.hovered
        text: control.text
    }

    contentItem: Item {
        implicitWidth: 20
        implicitHeight: 20
        IconImage {
            anchors.centerIn: parent
            width: 20
            height: 20
            sourceSize.width: 20
            sourceSize.height: 20
            source: control.symbol
            color: Appearance.text
            opacity: control.enabled ? 0.85 : 0.4
        }
    }

    background: Rectangle {
        radius: width / 2
        color: control.down ? Appearance.glassPressedFill
                            : control.hovered ? Appearance.glassHoverFill : Appearance.glassFill
        border.width: 1
        border.color: control.hovered ? Appearance.glassHoverBorder : Appearance.glassBorder

        FocusRing {
            shown: control.visualFocus
            innerRadius: parent.radius
        }
    }
}
