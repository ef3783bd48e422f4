import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T

// The settings window's list button: a pill like its push buttons, with a chevron, that
// opens a rounded list of the choices below it.
T.ComboBox {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    readonly property int chevronWidth: 12
    leftPadding: 14
    rightPadding: 14 + chevronWidth + 6

    contentItem: Text {
        text: control.displayText
        font: control.font
        color: control.palette.buttonText
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: Text {
        x: control.width - width - 14
        width: control.chevronWidth
        horizontalAlignment: Text.AlignHCenter
        y: (control.height - height) / 2
        text: "\u2304"
        font.pixelSize: control.font.pixelSize
        color: control.palette.buttonText
        opacity: 0.7
        Accessible.ignored: true
    }

    background: PillShape {
        control: control
        down: control.down
        implicitWidth: 120
    }

    // The delegate uses this file's ids, which QML resolves there but Qt 6.4's qmllint looks
    // for only inside the delegate.
    // qmllint disable unqualified
    delegate: ItemDelegate {
        id: choice
        required property int index
        required property string modelData
        width: control.width - 8
        text: choice.modelData
        highlighted: control.highlightedIndex === choice.index
        font: control.font
        Accessible.name: choice.modelData
    }
    // qmllint enable unqualified

    popup: T.Popup {
        y: control.height + 4
        width: control.width
        implicitHeight: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, 240)
        padding: 4

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
        }

        background: Rectangle {
            radius: 8
            color: control.palette.base
            border.width: 1
            border.color: control.palette.mid
        }
    }
}
