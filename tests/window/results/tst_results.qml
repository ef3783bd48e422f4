import QtQuick
import QtTest
import Quillmote.Test
import Quillmote.Window

// The results grid: one tile alone in the middle, columns of at least 150 points otherwise,
// and following new copies while the list is at its end. The copies come from a batch over
// many files that the test finishes one by one.
Item {
    id: top
    width: 400
    height: 300

    property var batch: null

    Component {
        id: listComponent
        ResultList {
            anchors.fill: parent
        }
    }

    TestCase {
        id: testCase
        name: "ResultList"
        when: windowShown

        function init() {
            top.width = 400
            top.batch = Fixture.newBatch()
            const names = []
            for (let i = 0; i < 40; ++i)
                names.push("copy-" + i + ".pdf")
            Fixture.start(names)
        }

        function addCopies(n) {
            verify(Fixture.finishFiles(n), "the batch makes " + n + " more copies")
        }

        function makeList() {
            return createTemporaryObject(listComponent, top, { batch: top.batch })
        }

        function tiles(list) {
            const found = []
            const items = list.view.contentItem.children
            for (let i = 0; i < items.length; ++i) {
                if (items[i] !== list.view.footerItem && items[i].width > 0 && items[i].children.length > 0
                        && items[i].visible)
                    found.push(items[i].children[0])
            }
            return found.sort((a, b) => a.parent.y - b.parent.y || a.parent.x - b.parent.x)
        }

        // A batch over one file whose name needs percent-encoding in a URL.
        function oneRealCopy() {
            top.batch = Fixture.newBatch()
            Fixture.start(["Q1 report #2 \u00e4.pdf"])
            testCase.addCopies(1)
            const list = makeList()
            waitForRendering(list)
            const shown = tiles(list)
            compare(shown.length, 1)
            return shown[0]
        }

        // The source files are 1000 bytes, the scripted copies 100.
        function test_tileSpeaksTheCopysNameAndSizes() {
            const tile = oneRealCopy()
            compare(tile.Accessible.role, Accessible.ListItem)
            compare(tile.Accessible.name, "Q1 report #2 \u00e4-small.pdf, 100 bytes, original 1 KB, Ready")
        }

        function test_tileDragOffersTheCopysFile() {
            const tile = oneRealCopy()
            // The copies go to the folder "out" beside the sources.
            const folder = String(Fixture.source("probe.pdf")).replace(/\/sources\/probe\.pdf$/, "/out/")
            verify(folder.startsWith("file:///") && folder.endsWith("/out/"), folder)
            compare(tile.Drag.dragType, Drag.Automatic)
            compare(Object.keys(tile.Drag.mimeData), ["text/uri-list"])
            compare(tile.Drag.mimeData["text/uri-list"], folder + "Q1%20report%20%232%20%C3%A4-small.pdf\r\n")
        }

        function test_singleTileFillsTheWidthInTheMiddle() {
            testCase.addCopies(1)
            const list = makeList()
            waitForRendering(list)
            const tile = tiles(list)[0]
            compare(tile.width, list.width)
            const centre = tile.mapToItem(list, 0, tile.height / 2).y
            verify(Math.abs(centre - list.height / 2) <= list.view.cellHeight - tile.height + 1,
                   "centre " + centre + " of " + list.height)
        }

        function test_columnsOfAtLeast150Points_data() {
            return [
                { tag: "400 wide", width: 400, columns: 2 },
                { tag: "348 wide, the narrowest window", width: 348, columns: 2 },
                { tag: "470 wide", width: 470, columns: 3 },
                { tag: "300 wide", width: 300, columns: 1 },
            ]
        }
        function test_columnsOfAtLeast150Points(data) {
            top.width = data.width
            testCase.addCopies(6)
            const list = makeList()
            waitForRendering(list)
            compare(list.view.columns, data.columns)
            const shown = tiles(list)
            verify(shown[0].width >= 150 - list.columnSpacing || data.columns === 1)
            // The first row's tiles sit side by side, their tops aligned.
            for (let i = 1; i < data.columns; ++i) {
                compare(shown[i].mapToItem(list, 0, 0).y, shown[0].mapToItem(list, 0, 0).y)
                verify(shown[i].mapToItem(list, 0, 0).x >= shown[i - 1].mapToItem(list, shown[i - 1].width, 0).x)
            }
            const last = shown[data.columns - 1]
            verify(last.mapToItem(list, last.width, 0).x <= list.width)
        }

        function test_scrollBarOnlyWhenTheListScrolls_data() {
            return [
                { tag: "one row", copies: 2, scrolls: false },
                { tag: "two rows that fit", copies: 4, scrolls: false },
                { tag: "six rows", copies: 12, scrolls: true },
            ]
        }
        function test_scrollBarOnlyWhenTheListScrolls(data) {
            testCase.addCopies(data.copies)
            const list = makeList()
            waitForRendering(list)
            if (!data.scrolls)
                verify(list.view.contentHeight - list.rowSpacing <= list.height)
            const bar = findChild(list, "scrollBar")
            compare(bar.visible, data.scrolls)
            compare(list.view.interactive, data.scrolls)
            compare(bar.Accessible.name, "Results")
        }

        // A list that scrolls shows whole rows, so that no tile is cut at its top edge under
        // the status row, and comes to rest on a row's top.
        function test_aListThatScrollsShowsWholeRows() {
            testCase.addCopies(12)
            const list = makeList()
            waitForRendering(list)
            tryVerify(() => list.isAtEnd(), 1000, "follows to the end")
            const rows = list.view.height / list.view.cellHeight
            fuzzyCompare(rows, Math.round(rows), 0.001)
            verify(list.view.height <= list.height)
            const offset = (list.view.contentY - list.view.originY) / list.view.cellHeight
            fuzzyCompare(offset, Math.round(offset), 0.001)
            list.view.flick(0, 700)
            tryVerify(() => !list.view.moving)
            const rest = (list.view.contentY - list.view.originY) / list.view.cellHeight
            fuzzyCompare(rest, Math.round(rest), 0.001)
        }

        function test_followsNewCopiesUntilTheUserScrollsAway() {
            testCase.addCopies(2)
            const list = makeList()
            waitForRendering(list)
            testCase.addCopies(20)
            waitForRendering(list)
            verify(list.view.contentHeight > 2 * list.height)
            tryVerify(() => list.isAtEnd(), 1000, "follows to the end")

            list.view.flick(0, 3000)
            tryVerify(() => !list.view.moving)
            verify(!list.followsResults)
            const away = list.view.contentY
            testCase.addCopies(4)
            wait(50)
            compare(list.view.contentY, away)

            // Back within 4 points of the end: following resumes when the scrolling stops.
            list.view.flick(0, -6000)
            tryVerify(() => !list.view.moving)
            verify(list.followsResults)
            testCase.addCopies(4)
            tryVerify(() => list.isAtEnd(), 1000)
        }

        function skippedRows(list) {
            return Array.from(list.view.footerItem.children).filter(item => item.fileName !== undefined)
        }

        // Files skipped without asking are listed below the tiles, with their sizes, in view
        // at the end with no tile cut above them, and Tab reaches them after the tiles.
        function test_skippedFilesFollowTheTiles() {
            const list = makeList()
            testCase.addCopies(6)
            verify(Fixture.waitForFile())
            Fixture.failFile(Fixture.OriginalSmaller)
            tryVerify(() => Fixture.phase() === Fixture.Problem)
            top.batch.skipAllSmallFiles()
            for (let i = 0; i < 2; ++i) {
                verify(Fixture.waitForFile())
                Fixture.failFile(Fixture.OriginalSmaller)
            }
            tryVerify(() => top.batch.skippedCount === 3)
            verify(Fixture.waitForFile())
            waitForRendering(list)

            const heading = findChild(list, "skippedHeading")
            compare(heading.text, "3 files skipped: the original is smaller")
            compare(heading.Accessible.role, Accessible.Heading)
            const rows = skippedRows(list)
            compare(rows.map(row => row.fileName), ["copy-6.pdf", "copy-7.pdf", "copy-8.pdf"])
            compare(rows[0].summary, "1 KB → 5 KB")
            compare(rows[0].Accessible.role, Accessible.ListItem)
            compare(rows[0].Accessible.name, "copy-6.pdf, skipped, original is smaller: 1 KB, copy 5 KB")

            const shown = tiles(list)
            const last = shown[shown.length - 1]
            verify(heading.mapToItem(list, 0, 0).y >= last.mapToItem(list, 0, last.height).y)
            tryVerify(() => rows[2].mapToItem(list, 0, rows[2].height).y <= list.height + 0.5, 1000,
                      "the last skipped file is in view")
            for (const tile of tiles(list)) {
                const y = tile.mapToItem(list, 0, 0).y
                verify(y >= -0.5 || y + tile.height <= 0.5, "a tile is cut at the top: " + y)
            }

            // What Tab reaches after the list, as the footer's buttons in the window.
            const after = createTemporaryQmlObject("import QtQuick; Item { activeFocusOnTab: true }", top)
            rows[0].forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            verify(rows[1].activeFocus, "Tab goes on to the next skipped file")
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            verify(after.activeFocus, "Tab leaves the list after the last skipped file")
            rows[0].forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            verify(list.Window.activeFocusItem.uriList !== undefined, "Shift+Tab goes back from the skipped files to a tile")
        }

        function test_wheelScrollingAwayStopsFollowing() {
            testCase.addCopies(22)
            const list = makeList()
            waitForRendering(list)
            list.view.positionViewAtEnd()
            mouseWheel(list.view, list.width / 2, list.height / 2, 0, 360)
            tryVerify(() => !list.view.moving)
            verify(list.view.contentY < list.view.contentHeight - list.height - 100)
            verify(!list.followsResults)
            mouseWheel(list.view, list.width / 2, list.height / 2, 0, -3600)
            tryVerify(() => !list.view.moving)
            verify(list.followsResults)
        }
    }
}
