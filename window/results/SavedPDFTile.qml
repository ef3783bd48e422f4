import QtQuick
import QtQuick.Controls
import Quillmote.Batch
import Quillmote.Motion
import Quillmote.Window

// One finished copy: its first page, name and sizes. Dragging the tile hands the copy's
// file to another application. From the keyboard, Tab reaches it; Return, Enter or Space
// opens the copy, Ctrl+C copies it as a file, and the menu key or Shift+F10 offers these and
// showing it in its folder, as a right click does.
Item {
    id: tile

    required property url url
    // The copy as a text/uri-list entry, percent-encoded.
    required property string uriList
    required property string fileName
    required property string summary
    // What a mixed copy did with its pages; empty when every page is a picture.
    required property string mixedPages
    // What a copy fitted under a size was made at, or that it could not fit; else empty.
    required property string fit
    // That the copy needs no password, where its source needed one; else empty.
    property string unlocked: ""
    required property string accessibleName
    required property ResultPreview preview
    // The flight landing on this tile, while there is one.
    property var landing: null
    property bool hiddenFromAccessibility: false

    readonly property alias icon: icon

    // The copy is to be shown selected in its folder.
    signal revealRequested()

    function open() {
        if (!Qt.openUrlExternally(tile.url)) {
            notOpenedTip.text = qsTr("No application could open “%1”.").arg(tile.fileName)
            notOpenedTip.open()
        }
    }
    function copy() {
        CopyToClipboard.copyFile(tile.url)
    }
    function showMenu(at) {
        menu.popup(tile, at.x, at.y)
    }

    function isMenuKey(event) {
        return event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier)
    }

    activeFocusOnTab: true

    implicitHeight: column.implicitHeight + 2 * 6

    Accessible.ignored: hiddenFromAccessibility
    Accessible.role: Accessible.ListItem
    Accessible.name: accessibleName
    Accessible.description: qsTr("Drag into another app to attach this PDF, or use Show in Folder")
    Accessible.focusable: true

    // The card's own menu and key shortcuts wait while a tile takes these keys.
    Keys.onShortcutOverride: event => event.accepted = isMenuKey(event) || event.matches(StandardKey.Copy)
    Keys.onPressed: event => {
        if (isMenuKey(event))
            showMenu(Qt.point(icon.x + icon.width / 2, icon.y + icon.height))
        else if (event.matches(StandardKey.Copy))
            copy()
        else if ([Qt.Key_Return, Qt.Key_Enter, Qt.Key_Space].includes(event.key) && event.modifiers === Qt.NoModifier)
            open()
        else
            return
        event.accepted = true
    }

    // Inside the tile, as the list clips what lies outside its rows.
    FocusRing {
        // Only Tab gives a tile the focus, or a menu closing hands it back.
        shown: tile.activeFocus
        anchors.margins: 2
        innerRadius: 8
    }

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

        Label {
            objectName: "mixedPages"
            visible: text !== ""
            width: parent.width
            text: tile.mixedPages
            color: Appearance.secondaryText
            font.pixelSize: 11
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            Accessible.ignored: true
        }

        Label {
            objectName: "fit"
            visible: text !== ""
            width: parent.width
            text: tile.fit
            color: Appearance.secondaryText
            font.pixelSize: 11
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            Accessible.ignored: true
        }

        Label {
            objectName: "unlocked"
            visible: text !== ""
            width: parent.width
            text: tile.unlocked
            color: Appearance.secondaryText
            font.pixelSize: 11
            wrapMode: Text.Wrap
            maximumLineCount: 2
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

    HelpTip {
        id: notOpenedTip
        objectName: "notOpenedTip"
        delay: 0
        timeout: 8000
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => tile.showMenu(eventPoint.position)
    }

    Menu {
        id: menu
        objectName: "tileMenu"
        // The focus goes back to the tile the menu was opened on, not on to the footer.
        onClosed: tile.forceActiveFocus(Qt.TabFocusReason)
        MenuItem {
            text: qsTr("Open")
            onTriggered: tile.open()
        }
        MenuItem {
            text: qsTr("Show in Folder")
            onTriggered: tile.revealRequested()
        }
        MenuItem {
            text: qsTr("Copy")
            onTriggered: tile.copy()
        }
    }

    DragHandler {
        id: dragHandler
        target: null
        // Started here rather than bound: an automatic drag runs to its drop inside the
        // setting of Drag.active, and ends the handler's drag meanwhile, which a binding
        // would read as a loop.
        onActiveChanged: {
            if (active)
                tile.Drag.active = true
        }
    }
    Drag.dragType: Drag.Automatic
    Drag.supportedActions: Qt.CopyAction
    Drag.proposedAction: Qt.CopyAction
    Drag.hotSpot.x: icon.width / 2
    Drag.hotSpot.y: icon.height / 2
    Drag.mimeData: ({ "text/uri-list": tile.uriList })
}
