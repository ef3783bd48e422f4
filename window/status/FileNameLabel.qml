import QtQuick
import QtQuick.Controls
import Quillmote.Window

// A file's name on one line, cut in the middle when it is too long so that its start and its
// extension stay; the whole name is its tooltip.
Label {
    id: label

    font.pixelSize: 13
    elide: Text.ElideMiddle
    maximumLineCount: 1
    wrapMode: Text.NoWrap

    HoverHandler {
        id: hover
    }
    HelpTip {
        objectName: "tip"
        visible: hover.hovered && label.text.length > 0
        text: label.text
    }
}
