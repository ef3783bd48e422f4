import QtQuick
import Quillmote.Motion

// One flying document icon over the whole overlay it is placed in. It is drawn, and costs
// display frames, only while its flight is in the air; each frame puts it where the flight's
// clock says it is, so a dropped frame leaves no lag behind.
Item {
    id: root

    required property Flight flight

    Accessible.ignored: true

    PDFPreviewImage {
        id: icon
        size: root.flight.size
        visible: root.flight.inAir
        // An image has no QML type that Qt 6.4's qmllint knows.
        image: root.flight.image // qmllint disable type

        function place() {
            const centre = root.flight.position()
            x = centre.x - size / 2
            y = centre.y - size / 2
        }
    }

    // The frame's tiles were laid out after its animations ran: the icon follows its tile
    // in the same frame, not one behind.
    Connections {
        target: root.flight
        function onDestinationChanged() {
            if (root.flight.inAir)
                icon.place()
        }
    }

    FrameAnimation {
        running: root.flight.inAir
        onRunningChanged: {
            if (running)
                icon.place()
        }
        onTriggered: icon.place()
    }
}
