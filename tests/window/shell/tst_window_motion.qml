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
        compare(findChild(view, "progressIcon").opacity, 0)
        tryVerify(() => Fixture.engineCalls() > 0)
        verify(Fixture.finishFiles(1))
        verify(view.motion.hasLandings)
        tryVerify(() => !view.motion.receiptInFlight, 2000)
        compare(findChild(view, "progressIcon").opacity, 1, "the progress row shows the icon that landed")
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

    // Turned on while the receipt is in the air and two copies wait for it: no flight is left,
    // and the progress row and every tile show their icons.
    function test_reduceMotionEndsTheFlightsAtOnce() {
        const view = makeView()
        verify(Fixture.drag(findChild(view, "dropZone"), sources(4), Qt.point(100, 100), true))
        verify(Fixture.finishFiles(2))
        verify(view.motion.receiptInFlight)
        compare(findChild(view, "progressIcon").opacity, 0)
        compare(tileIcon(view, 0).opacity, 0)
        compare(tileIcon(view, 1).opacity, 0)
        ReduceMotion.enabled = true
        verify(!view.motion.receiptInFlight)
        verify(!view.motion.hasLandings)
        compare(view.motion.flights.length, 0)
        compare(findChild(view, "progressIcon").opacity, 1)
        compare(tileIcon(view, 0).opacity, 1)
        compare(tileIcon(view, 1).opacity, 1)
        verify(Fixture.finishFiles(1))
        verify(!view.motion.hasLandings)
        tryVerify(() => tileIcon(view, 2) !== null, 1000, "the third tile is laid out")
        compare(tileIcon(view, 2).opacity, 1)
    }

    function sources(count) {
        const files = []
        for (let file = 0; file < count; ++file)
            files.push(Fixture.source(String.fromCharCode(97 + file) + ".pdf"))
        return files
    }

    function tileIcon(view, index) {
        const cell = findChild(view, "resultList").view.itemAtIndex(index)
        return cell ? findChild(cell, "tileIcon") : null
    }

    // Where the icon of the tile at `index` is centred in the overlay the flights draw in.
    function tileIconCentre(view, index) {
        const icon = tileIcon(view, index)
        return icon.mapToItem(findChild(view, "flightOverlay"), icon.width / 2, icon.height / 2)
    }

    // The flight that is among the motion's flights now and was not among `before`, once the
    // batch lists `results` copies.
    function newFlight(view, before, results) {
        tryVerify(() => view.motion.flights.some(flight => !before.includes(flight)), 1000,
                  "a flight for copy " + results)
        return view.motion.flights.find(flight => !before.includes(flight))
    }

    // Where the flight ended and where the icon of its tile (at `index`) was at that moment.
    function watchLanding(view, flight, index) {
        const landing = { landed: false, end: null, icon: null }
        flight.inAirChanged.connect(() => {
            if (!flight.inAir && !landing.landed) {
                landing.landed = true
                landing.end = flight.position()
                landing.icon = tileIconCentre(view, index)
            }
        })
        return landing
    }

    function expectOnTheIcon(landing) {
        tryVerify(() => landing.landed, 3000, "the copy lands")
        verify(Math.abs(landing.end.x - landing.icon.x) <= 1 && Math.abs(landing.end.y - landing.icon.y) <= 1,
               "landed at " + landing.end + ", the icon is at " + landing.icon)
    }

    // Stopped with a copy in the air: the status row goes, the list moves up inside the
    // column while its own size and scroll stay, and the copy lands on its tile where it is then.
    function test_aCopyInTheAirFollowsTheListUpTheColumn() {
        const view = makeView()
        verify(Fixture.drag(findChild(view, "dropZone"), sources(8), Qt.point(200, 150), true))
        verify(Fixture.finishFiles(5))
        const before = view.motion.flights
        verify(Fixture.finishFiles(1))
        const flight = newFlight(view, before, 6)
        const landing = watchLanding(view, flight, 5)
        tryVerify(() => flight.inAir, 2000)
        const list = findChild(view, "resultList")
        const top = list.mapToItem(findChild(view, "flightOverlay"), 0, 0).y
        view.batch.stop()
        compare(Fixture.phase(), Fixture.Finished)
        verify(flight.inAir)
        expectOnTheIcon(landing)
        verify(list.mapToItem(findChild(view, "flightOverlay"), 0, 0).y < top - 50, "the list moved up")
    }

    // The last of six copies lands on its tile in the default window, the status row gone
    // before it flies.
    function test_theLastOfSixCopiesLandsOnItsTile() {
        const view = makeView()
        verify(Fixture.drag(findChild(view, "dropZone"), sources(6), Qt.point(200, 150), true))
        verify(Fixture.finishFiles(5))
        const before = view.motion.flights
        verify(Fixture.finishFiles(1))
        const landing = watchLanding(view, newFlight(view, before, 6), 5)
        tryVerify(() => Fixture.phase() === Fixture.Finished)
        expectOnTheIcon(landing)
    }

    // A real scroll of the grid reaches the flight: its tile scrolled out of view in mid-air,
    // it lands then, long before its time is up.
    function test_aTileScrolledAwayInMidAirLandsThen() {
        const view = makeView()
        verify(Fixture.drag(findChild(view, "dropZone"), sources(12), Qt.point(200, 150), true))
        verify(Fixture.finishFiles(9))
        const before = view.motion.flights
        verify(Fixture.finishFiles(1))
        const flight = newFlight(view, before, 10)
        tryVerify(() => flight.inAir, 2000)
        const grid = findChild(view, "resultList").view
        verify(grid.contentY > grid.originY, "the list has followed the copies down")
        const scrolled = Date.now()
        grid.contentY = grid.originY
        tryVerify(() => !flight.inAir, 1000)
        verify(Date.now() - scrolled < 400, "landed " + (Date.now() - scrolled) + " ms after the scroll")
    }
}
