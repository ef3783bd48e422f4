import QtQuick
import QtQuick.Templates as T
import Quillmote.Window

// The progress bar of the file in progress: a thin rounded track in the accent colour. An
// indeterminate bar runs a short segment along the track instead of a fill.
T.ProgressBar {
    id: control

    readonly property real segmentFraction: 0.3

    implicitWidth: 200
    implicitHeight: 6

    background: Rectangle {
        radius: height / 2
        color: Appearance.separator
    }

    // The segment's animation runs between positions that it reads from the segment by id, and
    // the ids make the content item immediate rather than deferred, as it has always been.
    contentItem: Item { // qmllint disable deferred-property-id
        clip: true

        Rectangle {
            id: fill
            visible: !control.indeterminate
            width: control.visualPosition * parent.width
            height: parent.height
            radius: height / 2
            color: Appearance.accent
        }

        Rectangle {
            id: segment
            visible: control.indeterminate
            width: parent.width * control.segmentFraction
            height: parent.height
            radius: height / 2
            color: Appearance.accent

            NumberAnimation on x {
                running: control.indeterminate && control.visible
                loops: Animation.Infinite
                from: -segment.width
                to: segment.parent.width
                duration: 1200
                easing.type: Easing.InOutQuad
            }
        }
    }
}
