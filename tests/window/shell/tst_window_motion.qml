import QtQuick
import QtTest
import Quillmote.Motion
import Quillmote.Test
import Quillmote.Window

// The flights as the window draws them, on the real clock: a dropped batch's receipt, its
// copies landing on their tiles, and no display frames at all once nothing moves.
TestCase {
    id: testCase

    name: "WindowMotion"
    width: 440
    height: 404
    when: windowShown
    visible: true

    Component {
        id: viewComponent
        ContentView {
            width: 440
            height: 404
        }
    }

    function makeView() {
        return createTemporaryObject(viewComponent, testCase, { batch: Fixture.newBatch() })
    }

    function init() {
        ReduceMotion.enabled = false
    }

    function cleanup() {
        ReduceMotion.enabled = false
    }

    property int frames: 0

    Connections {
        target: testCase.Window.window
        function onFrameSwapped() {
            ++testCase.frames
        }
    }

    function flightsInAir(view) {
        return view.motion.flights.filter(flight => flight.inAir).length
    }

    function test_copiesFlyOntoTheirTiles() {
        const view = makeView()
        verify(Fixture.drag(findChild(view, "dropZone"), [Fixture.source("a.pdf"), Fixture.source("b.pdf")],
                            Qt.point(200, 150), true))
        verify(view.motion.receiptInFlight)
        tryVerify(() => Fixture.engineCalls() > 0)
        verify(Fixture.finishFiles(1))
        verify(view.motion.hasLandings)
        tryVerify(() => !view.motion.receiptInFlight, 2000)
        tryVerify(() => flightsInAir(view) === 1, 1000, "the copy flies once the receipt is in")
        tryVerify(() => !view.motion.hasLandings, 2000)
    }

    // Frames come while something moves and stop once it has landed: the finished window,
    // with nothing in the air and its background at rest, draws nothing for a whole second.
    function test_nothingDrawsWhileNothingMoves() {
        const view = makeView()
        verify(Fixture.drag(findChild(view, "dropZone"), [Fixture.source("a.pdf")], Qt.point(100, 100), true))
        tryVerify(() => Fixture.engineCalls() > 0)
        frames = 0
        wait(300)
        verify(frames > 3, "frames during the receipt: " + frames)
        verify(Fixture.finishFiles(1))
        tryVerify(() => Fixture.phase() === Fixture.Finished)
        tryVerify(() => flightsInAir(view) === 1, 2000)
        tryVerify(() => !view.motion.hasLandings, 2000)
        // The card's background slows down for 5 s after the batch finished, and draws
        // meanwhile wherever the window is active.
        tryVerify(() => !findChild(view, "cardBackground").drawing, 6000)
        wait(100)
        frames = 0
        wait(1000)
        compare(frames, 0, "frames over a quiet second")
    }

    function test_reduceMotionEndsTheFlightsAtOnce() {
        const view = makeView()
        verify(Fixture.drag(findChild(view, "dropZone"), [Fixture.source("a.pdf")], Qt.point(100, 100), true))
        verify(view.motion.receiptInFlight)
        ReduceMotion.enabled = true
        verify(!view.motion.receiptInFlight)
        compare(view.motion.flights.length, 0)
        tryVerify(() => Fixture.engineCalls() > 0)
        verify(Fixture.finishFiles(1))
        verify(!view.motion.hasLandings)
    }
}
