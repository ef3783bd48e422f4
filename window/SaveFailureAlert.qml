import QtQuick
import QtQuick.Controls
import Quillmote.Window

// Reports that a copy could not be written into the output folder. Closing it, by "OK" or
// by Escape, clears the failure so that a batch can start again.
Dialog {
    id: root

    required property var batch
    property QtObject failure: SaveFailureModel { batch: root.batch }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(360, parent ? parent.width - 32 : 360)
    modal: true
    closePolicy: Popup.CloseOnEscape
    title: failure.title
    standardButtons: Dialog.Ok

    Label {
        objectName: "message"
        width: root.availableWidth
        text: root.failure.message
        wrapMode: Text.Wrap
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
