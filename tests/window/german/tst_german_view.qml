import QtQuick
import QtTest
import Quillmote.Test
import Quillmote.Window

// The card under the German translation: the drop zone's words and the title while a file
// is checked come from the catalogue, and every footer row shows its titles whole, in the
// card's width and in the narrowest window's.
TestCase {
    id: testCase

    name: "GermanView"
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

    function test_dropZoneAndTitle() {
        const view = createTemporaryObject(viewComponent, testCase, { batch: Fixture.newBatch() })
        compare(findChild(view, "invitation").text, "PDF-Dateien hier ablegen")
        compare(findChild(view, "chooseButton").text, "PDF-Dateien auswählen …")
        const zone = findChild(view, "dropZone")
        verify(Fixture.drag(zone, [Fixture.source("report.pdf")], Qt.point(120, 90), true))
        tryVerify(() => Fixture.engineCalls() > 0)
        compare(findChild(view, "title").text, "Wird geprüft")
    }

    Component {
        id: footerComponent
        Footer {}
    }

    // Brings a batch of two files to the row, a problem of the given kind after as many
    // copies as results: one copy makes it the last file's problem.
    function reach(row, failure, results) {
        Fixture.start(["a.pdf", "b.pdf"])
        verify(Fixture.finishFiles(row === FooterRow.Ended ? 2 : results))
        if (row === FooterRow.Ended)
            return
        verify(Fixture.waitForFile())
        if (row !== FooterRow.Running)
            Fixture.failFile(failure)
    }

    function test_footerTitlesAreWhole_data() {
        const rows = [
            { tag: "running", row: FooterRow.Running, results: 0 },
            { tag: "Replace PDF with a next file", row: FooterRow.ProblemWithNext, failure: Fixture.Locked, results: 0 },
            { tag: "Try Low Size with a next file", row: FooterRow.ProblemWithNext, failure: Fixture.PageTooLarge, results: 0 },
            { tag: "Keep Results, Try Low Size", row: FooterRow.ProblemLast, failure: Fixture.PageTooLarge, results: 1 },
            { tag: "Keep Results, Replace PDF", row: FooterRow.ProblemLast, failure: Fixture.Locked, results: 1 },
            { tag: "Keep Results, Retry", row: FooterRow.ProblemLast, failure: Fixture.DiskFull, results: 1 },
            { tag: "ended", row: FooterRow.Ended, results: 0 },
            // Four buttons: the default one has a row of its own in the narrowest window.
            { tag: "Skip All Small Files, Try Low Size", row: FooterRow.ProblemWithNext,
              failure: Fixture.OriginalSmaller, results: 0, skipsAll: true, narrowRows: 3 },
            { tag: "Keep Results, Try Low Size after a small file", row: FooterRow.ProblemLast,
              failure: Fixture.OriginalSmaller, results: 1 },
        ]
        const cases = []
        for (const width of [408, 348]) {
            for (const row of rows)
                cases.push(Object.assign({}, row, { tag: row.tag + " in " + width, width: width,
                                                    rows: width === 348 && row.narrowRows ? row.narrowRows : 2 }))
        }
        return cases
    }
    function test_footerTitlesAreWhole(data) {
        const footer = createTemporaryObject(footerComponent, testCase, { batch: Fixture.newBatch(), width: data.width })
        reach(data.row, data.failure, data.results)
        tryCompare(footer.footer, "row", data.row)
        waitForRendering(footer)
        const placed = []
        compare(findChild(footer, "skipAllButton").visible || findChild(footer, "wrappedSkipAllButton").visible,
                data.skipsAll === true)
        for (const name of ["presetName", "cancelButton", "skipButton", "skipAllButton", "endButton",
                            "showButton", "wrappedSkipAllButton", "recoveryButton", "clearButton"]) {
            const item = findChild(footer, name)
            if (!item.visible)
                continue
            const title = item.contentItem ? item.contentItem : item
            verify(!title.truncated, name + " reads \u201c" + item.text + "\u201d cut short")
            verify(title.width >= title.implicitWidth, name + " is squeezed: " + title.width + " of " + title.implicitWidth)
            const box = item.mapToItem(footer, 0, 0, item.width, item.height)
            verify(box.x >= 0 && box.x + box.width <= footer.width, name + " runs off the row: " + box.x + "+" + box.width)
            for (const other of placed) {
                const apart = box.x >= other.x + other.width || other.x >= box.x + box.width
                              || box.y >= other.y + other.height || other.y >= box.y + box.height
                verify(apart, name + " overlaps the button before it")
            }
            placed.push(box)
        }
        verify(placed.length >= 2)
        verify(footer.height <= data.rows * 28 + (data.rows - 1) * footer.spacing, "the footer takes " + footer.height)
    }
}
