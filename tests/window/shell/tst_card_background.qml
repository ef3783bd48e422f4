import QtQuick
import QtTest
import Quillmote.Test
import Quillmote.Window

// The card hosts the moving background with the batch's pace: full speed and strength while
// idle, slow and dimmed while files are worked on or a problem waits, at rest once the batch
// has finished, and awake again for the next batch.
TestCase {
    id: testCase

    name: "CardBackground"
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

    function background(view) {
        return findChild(view, "cardBackground")
    }

    function start(view, names) {
        verify(Fixture.drag(findChild(view, "dropZone"), names.map(name => Fixture.source(name)),
                            Qt.point(120, 90), true))
        tryVerify(() => Fixture.engineCalls() > 0)
    }

    function test_paceFollowsThePhase() {
        const view = makeView()
        const card = background(view)
        compare(card.width, view.width)
        compare(card.height, view.height)
        compare(card.speed, 1)
        verify(card.idle)

        start(view, ["a.pdf", "b.pdf"])
        compare(card.speed, 0.15)
        verify(!card.idle)
        Fixture.finishFile()
        tryVerify(() => Fixture.engineCalls() === 2)
        Fixture.failFile()
        tryVerify(() => Fixture.phase() === Fixture.Problem)
        compare(card.speed, 0.15)
        verify(!card.idle)

        view.batch.stop()
        tryVerify(() => Fixture.phase() === Fixture.Finished)
        compare(card.speed, 0)
        verify(!card.idle)

        view.batch.clear()
        compare(card.speed, 1)
        verify(card.idle)

        start(view, ["c.pdf"])
        compare(card.speed, 0.15)
        verify(!card.idle)
    }
}
