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
    leftPadding: 14
    rightPadding: 14 + chevron.width + 6

    contentItem: Text {
        text: control.displayText
        font: control.font
        color: control.palette.buttonText
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: Text {
        id: chevron
        x: control.width - width - 14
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

    delegate: ItemDelegate {
        id: choice
        required property int index
        required property string modelData
        width: ListView.view ? ListView.view.width : implicitWidth
        text: modelData
        highlighted: control.highlightedIndex === index
        font: control.font
        Accessible.name: modelData
    }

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
