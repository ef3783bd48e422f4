import QtQuick
import QtQuick.Window
import Quillmote.Window

// The idle main area: the logo, the invitation to drop PDFs and "Choose PDFs…". Files
// released anywhere on it start a batch; the whole zone lights up while a drag hovers.
Item {
    id: zone

    required property ContentModel content
    // An open panel is on show; Return must not open another.
    property bool choosing: false

    signal chooseRequested()

    function focusChoose(reason) {
        chooseButton.forceActiveFocus(reason)
    }

    onVisibleChanged: {
        if (visible && content.takeChooseFocus())
            chooseButton.forceActiveFocus(Qt.TabFocusReason)
    }

    Rectangle {
        objectName: "highlight"
        anchors.fill: parent
        radius: 12
        color: zone.content.isDropTarget ? Qt.alpha(Appearance.accent, 0.12) : "transparent"
    }

    Column {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -26
        spacing: 8

        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "GlassQuillmote.svg"
            sourceSize.width: 96
            sourceSize.height: 96
            Accessible.ignored: true
        }

        Text {
            objectName: "invitation"
            anchors.horizontalCenter: parent.horizontalCenter
            text: zone.content.isDropTarget ? qsTr("Release to compress") : qsTr("Drop PDFs here")
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: Appearance.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.ignored: !visible
        }

        LinkButton {
            id: chooseButton
            objectName: "chooseButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Choose PDFs…")
            onClicked: zone.chooseRequested()
        }
    }

    // The default action; a focused button takes Return itself.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: zone.visible && zone.enabled && !zone.choosing
                 && KeyboardFocus.leavesReturnToDefault(zone.Window.activeFocusItem)
        onActivated: chooseButton.clicked()
    }

    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onContainsDragChanged: zone.content.isDropTarget = containsDrag
        // Copy, never move: a file manager would delete the source after a move. A refused
        // drag is not taken in, so it neither lights the zone nor is told of a copy.
        onEntered: drag => {
            if (zone.content.takesDrag(drag.supportedActions))
                drag.accept(Qt.CopyAction)
            else
                drag.accepted = false
        }
        // The source hears the action of each position's answer, which Qt Quick takes from
        // the move events alone: the entry's answer never reaches the source, so every move
        // must say copy too, or a source that proposed a move is told to move.
        onPositionChanged: drag => drag.accept(Qt.CopyAction)
        onDropped: drop => {
            if (zone.content.takesDrag(drop.supportedActions)
                    && zone.content.drop(drop.urls, Qt.point(drop.x, drop.y)))
                drop.accept(Qt.CopyAction)
            else
                drop.accepted = false
        }
    }
}
