import QtQuick
import QtQuick.Window
import Quillmote.Window

// The idle main area: the logo, the invitation to drop PDFs and "Choose PDFs…". The card
// takes the drop (ContentView); the whole zone lights up while a drag hovers over the card.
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
}
