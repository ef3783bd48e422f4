import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmote.Window

// One file the batch skipped without asking: its name, and its size beside what its copy
// came to. Tab reaches it as it reaches the tiles, so that a screen reader reads it too; it
// offers nothing to do, as no copy was kept.
Item {
    id: row

    required property string fileName
    required property string summary
    required property string accessibleName
    property bool hiddenFromAccessibility: false

    activeFocusOnTab: true
    implicitHeight: line.implicitHeight + 2 * 4

    Accessible.ignored: hiddenFromAccessibility
    Accessible.role: Accessible.ListItem
    Accessible.name: accessibleName
    Accessible.focusable: true

    FocusRing {
        shown: row.activeFocus
        anchors.margins: 1
        innerRadius: 6
    }

    RowLayout {
        id: line
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 8

        Label {
            objectName: "skippedName"
            text: row.fileName
            textFormat: Text.PlainText
            font.pixelSize: 12
            elide: Text.ElideMiddle
            Layout.fillWidth: true
            Accessible.ignored: true
        }
        Label {
            objectName: "skippedSummary"
            text: row.summary
            color: Appearance.secondaryText
            font.pixelSize: 12
            font.family: MonospacedDigits.family
            wrapMode: Text.NoWrap
            Accessible.ignored: true
        }
    }

    HoverHandler {
        id: hover
    }
    HelpTip {
        visible: hover.hovered
        text: row.fileName
    }
}
