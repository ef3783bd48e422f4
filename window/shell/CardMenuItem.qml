import QtQuick
import QtQuick.Controls

// An item of the card's context menu that shows its key sequence at the trailing end, as
// desktop menus do.
MenuItem {
    id: item

    property string shortcut
    readonly property int shortcutGap: 28

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding
                            + (shortcut ? shortcutLabel.implicitWidth + shortcutGap : 0))

    Text {
        id: shortcutLabel
        objectName: "shortcut"
        anchors.right: parent.right
        anchors.rightMargin: item.rightPadding
        anchors.verticalCenter: parent.verticalCenter
        text: item.shortcut
        font: item.font
        color: item.highlighted ? item.palette.highlightedText : item.palette.windowText
        opacity: item.enabled ? 0.65 : 0.35
        visible: text !== ""
        Accessible.ignored: true
    }
}
