import QtQuick
import QtQuick.Controls
import Quillmote.Batch
import Quillmote.Window

// Reports that a copy could not be written into the output folder. Closing it, by "OK" or
// by Escape, clears the failure so that a batch can start again.
Dialog {
    id: root

    required property Batch batch
    property SaveFailureModel failure: SaveFailureModel { batch: root.batch }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(360, parent ? parent.width - 32 : 360)
    modal: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    topPadding: 18
    onOpened: okButton.forceActiveFocus(Qt.OtherFocusReason)

    // Drawn like the card it covers: rounded, in the window colour, with a hairline rim.
    background: Rectangle {
        radius: 12
        color: Appearance.windowBackground
        border.width: 1
        border.color: Appearance.separator
    }

    header: Label {
        objectName: "title"
        text: root.failure.title
        color: Appearance.text
        font.pixelSize: 15
        font.weight: Font.DemiBold
        padding: 20
        bottomPadding: 0
        wrapMode: Text.Wrap
    }

    Label {
        objectName: "message"
        width: root.availableWidth
        text: root.failure.message
        color: Appearance.text
        font.pixelSize: 13
        lineHeight: 1.15
        wrapMode: Text.Wrap
    }

    footer: Item {
        implicitHeight: okButton.implicitHeight + 20

        GlassButton {
            id: okButton
            objectName: "okButton"
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.top: parent.top
            prominent: true
            text: qsTr("OK")
            onClicked: root.accept()
        }
    }

    Connections {
        target: root.failure
        function onChanged() {
            if (root.failure.presented)
                root.open()
        }
    }
    Component.onCompleted: {
        if (failure.presented)
            open()
    }
    onClosed: failure.dismiss()
}
