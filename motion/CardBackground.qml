import QtQuick
import QtQuick.Window
import Quillmote.Motion

// The card's moving background: a tunnel of light drawn by the "lightTunnel" shader, cut to
// the card's rounded rectangle. It draws a new frame on every display refresh while its
// window is active, motion is not reduced and the picture has not come to rest after a
// finished batch; otherwise the last picture stays. While the batch works it is dimmed.
Item {
    id: root

    // The pace of the picture for the batch's phase, and whether the batch is idle.
    property real speed: 1
    property bool idle: true
    property bool dark: false
    // The card's corner radius: the shader cuts the picture to the card's shape.
    property real radius: 16
    readonly property bool drawing: frames.running

    opacity: idle ? 1 : 0.35
    enabled: false
    Accessible.ignored: true

    Behavior on opacity {
        NumberAnimation {
            duration: 400
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        }
    }

    CardBackgroundModel {
        id: model
        speed: root.speed
        dark: root.dark
    }

    ShaderEffect {
        id: picture
        objectName: "picture"
        anchors.fill: parent

        readonly property size viewSize: Qt.size(width, height)
        readonly property real time: model.time
        readonly property real drift: model.drift
        readonly property point steer: model.steer
        readonly property color teal: model.teal
        readonly property color mint: model.mint
        readonly property real light: model.light
        readonly property real radius: root.radius

        fragmentShader: "lightTunnel.frag.qsb"
    }

    FrameAnimation {
        id: frames
        running: root.Window.active && !ReduceMotion.enabled && !model.hasStopped
        onTriggered: model.advance(picture)
    }
}
