import QtQuick
import QtQuick.Controls
import Quillmote.Batch
import Quillmote.Motion
import Quillmote.Window

// One finished copy: its first page, name and sizes. Dragging the tile hands the copy's
// file to another application.
Item {
    id: tile

    required property url url
    // The copy as a text/uri-list entry, percent-encoded.
    required property string uriList
    required property string fileName
    required property string summary
    required property string accessibleName
    required property ResultPreview preview
    // The flight landing on this tile, while there is one.
    property var landing: null
    property bool hiddenFromAccessibility: false

    readonly property alias icon: icon

    implicitHeight: column.implicitHeight + 2 * 6

    Accessible.ignored: hiddenFromAccessibility
    Accessible.role: Accessible.ListItem
    Accessible.name: accessibleName
    Accessible.description: qsTr("Drag into another app to attach this PDF, or use Show in Folder")

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: 6
        spacing: 4

        PDFPreviewImage {
            id: icon
            objectName: "tileIcon"
            size: 56
            anchors.horizontalCenter: parent.horizontalCenter
            image: tile.landing ? tile.landing.landedImage
                                : (tile.preview && tile.preview.hasImage ? tile.preview.image : undefined)
            opacity: tile.landing && !tile.landing.hasLanded ? 0 : 1
        }

        Label {
            id: name
            objectName: "name"
            width: parent.width
            text: Elision.tileName(tile.fileName, font, width)
            textFormat: Text.PlainText
            font.pixelSize: 13
            wrapMode: Text.NoWrap
            maximumLineCount: 2
            horizontalAlignment: Text.AlignHCenter
            Accessible.ignored: true
        }

        Label {
            objectName: "summary"
            width: parent.width
            text: tile.summary
            color: Appearance.secondaryText
            font.pixelSize: 12
            font.family: MonospacedDigits.family
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            Accessible.ignored: true
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 3
            Accessible.ignored: true

            StatusSymbol {
                name: "checkmark"
                color: Appearance.secondaryText
                width: 10
                height: 10
                anchors.verticalCenter: parent.verticalCenter
            }
            Label {
                text: qsTr("Ready")
                color: Appearance.secondaryText
                font.pixelSize: 11
                // Part of the tile's own name.
                Accessible.ignored: true
            }
        }
    }

    HoverHandler {
        id: hover
        // The drag image is the icon as it looks now; it is ready before a drag can start.
        onHoveredChanged: {
            if (hovered)
                icon.grabToImage(result => tile.Drag.imageSource = result.url)
        }
    }
    HelpTip {
        objectName: "tip"
        visible: hover.hovered && !dragHandler.active
        text: tile.fileName
    }

    DragHandler {
        id: dragHandler
        target: null
    }
    Drag.active: dragHandler.active
    Drag.dragType: Drag.Automatic
    Drag.supportedActions: Qt.CopyAction
    Drag.proposedAction: Qt.CopyAction
    Drag.hotSpot.x: icon.width / 2
    Drag.hotSpot.y: icon.height / 2
    Drag.mimeData: ({ "text/uri-list": tile.uriList })
}
