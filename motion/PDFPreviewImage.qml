import QtQuick
import Quillmote.Motion

// The square document icon of a file: its thumbnail when there is one, fitted, rounded and
// shadowed; the generic PDF icon otherwise. The row or tile around it carries the label.
Item {
    id: root

    property var image
    required property real size

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    PreviewArtwork {
        anchors.centerIn: parent
        width: root.size + 2 * shadowMargin
        height: root.size + 2 * shadowMargin
        // An image has no QML type that Qt 6.4's qmllint knows.
        image: root.image // qmllint disable type
    }
}
