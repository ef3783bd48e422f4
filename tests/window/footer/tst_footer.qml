import QtQuick
import Qt.labs.platform as Platform
import QtTest
import Quillmote.Batch
import Quillmote.Test
import Quillmote.Window

// The footer's four rows, their keys, and room for every button in the narrowest window, over
// a real batch brought to each row.
Item {
    id: top
    width: 348
    height: 60

    Component {
        id: footerComponent
        Footer {
            anchors.left: parent.left
            anchors.right: parent.right
        }
    }

    TestCase {
        id: testCase
        name: "Footer"
        when: windowShown

        property Batch batch: null
        property Footer footer: null

        function init() {
            testCase.batch = Fixture.newBatch()
            testCase.footer = createTemporaryObject(footerComponent, top, { batch: testCase.batch })
            verify(testCase.footer)
        }

        // Brings the batch to the row; a problem is of the given kind.
        function reach(row, failure) {
            switch (row) {
            case FooterRow.Running:
                Fixture.start(["a.pdf"])
                verify(Fixture.waitForFile())
                break
            case FooterRow.ProblemWithNext:
                Fixture.start(["a.pdf", "b.pdf"])
                verify(Fixture.waitForFile())
                Fixture.failFile(failure)
                break
            case FooterRow.ProblemLast:
                Fixture.start(["a.pdf", "b.pdf"])
                verify(Fixture.finishFiles(1))
                verify(Fixture.waitForFile())
                Fixture.failFile(failure)
                break
            case FooterRow.Ended:
                Fixture.start(["a.pdf"])
                verify(Fixture.finishFiles(1))
                tryVerify(() => Fixture.phase() === Fixture.Finished)
                break
            }
            tryCompare(testCase.footer.footer, "row", row)
            waitForRendering(testCase.footer)
        }

        function shown() {
            const names = []
            for (const name of ["presetName", "cancelButton", "skipButton", "endButton", "showButton",
                                "recoveryButton", "clearButton"]) {
                const item = findChild(testCase.footer, name)
                if (item.visible)
                    names.push(item.text)
            }
            return names
        }

        function test_rows_data() {
            return [
                { tag: "running", row: FooterRow.Running, texts: ["Balanced", "Cancel"] },
                { tag: "problem with a next file", row: FooterRow.ProblemWithNext,
                  texts: ["Cancel", "Skip File", "Replace PDF\u2026"] },
                { tag: "problem on the last file", row: FooterRow.ProblemLast,
                  texts: ["Keep Results", "Replace PDF\u2026"] },
                { tag: "ended", row: FooterRow.Ended, texts: ["Show in Folder", "Clear"] },
            ]
        }
        function test_rows(data) {
            reach(data.row, Fixture.Locked)
            compare(shown(), data.texts)
            compare(findChild(testCase.footer, "recoveryButton").prominent, true)
        }

        function test_buttonsFitInTheNarrowestWindow_data() {
            return [
                { tag: "Cancel, Skip File, Replace PDF…", row: FooterRow.ProblemWithNext,
                  failure: Fixture.Locked, title: "Replace PDF\u2026" },
                { tag: "Cancel, Skip File, Try Low Size", row: FooterRow.ProblemWithNext,
                  failure: Fixture.PageTooLarge, title: "Try Low Size" },
                { tag: "Keep Results, Replace PDF…", row: FooterRow.ProblemLast,
                  failure: Fixture.Locked, title: "Replace PDF\u2026" },
            ]
        }
        function test_buttonsFitInTheNarrowestWindow(data) {
            const footer = testCase.footer
            reach(data.row, data.failure)
            compare(findChild(footer, "recoveryButton").text, data.title)
            let right = 0
            for (const name of ["cancelButton", "skipButton", "endButton", "recoveryButton"]) {
                const button = findChild(footer, name)
                if (!button.visible)
                    continue
                verify(button.x >= right, name + " overlaps the button before it")
                verify(button.width >= button.implicitWidth, name + " is squeezed")
                right = button.x + button.width
            }
            verify(right <= footer.width, "the row ends at " + right + " of " + footer.width)
        }

        function test_escapeCancelsWhileRunning() {
            reach(FooterRow.Running)
            keyClick(Qt.Key_Escape)
            compare(Fixture.phase(), Fixture.Idle)
            compare(testCase.batch.files.length, 0)
        }

        function test_escapeCancelsAtAProblemWithAFileToSkipTo() {
            reach(FooterRow.ProblemWithNext, Fixture.Locked)
            keyClick(Qt.Key_Escape)
            compare(Fixture.phase(), Fixture.Idle)
            compare(Fixture.engineCalls(), 1, "the next file is not started")
        }

        function test_returnRecovers() {
            reach(FooterRow.ProblemLast, Fixture.DiskFull)
            compare(findChild(testCase.footer, "recoveryButton").text, "Retry")
            keyClick(Qt.Key_Return)
            verify(Fixture.waitForFile())
            compare(Fixture.engineCalls(), 3, "the second file is tried again")
            compare(Fixture.currentFile(), "b.pdf")
            compare(testCase.batch.files.length, 2)
            compare(testCase.footer.footer.row, FooterRow.Running)
        }

        function test_keysDoNothingOnceEnded() {
            reach(FooterRow.Ended)
            keyClick(Qt.Key_Escape)
            keyClick(Qt.Key_Return)
            compare(Fixture.phase(), Fixture.Finished)
            compare(testCase.batch.resultCount, 1)
            compare(Fixture.engineCalls(), 1)
            compare(findChild(testCase.footer, "chooser").panel, null)
        }

        // At a copy no smaller than its source, Tab reaches "Skip All Small Files" after "Skip
        // File", and the batch goes on past the file, listing it.
        function test_skipAllSmallFilesFromTheKeyboard() {
            const footer = testCase.footer
            reach(FooterRow.ProblemWithNext, Fixture.OriginalSmaller)
            const skipAll = findChild(footer, "skipAllButton")
            verify(skipAll.visible)
            compare(skipAll.text, "Skip All Small Files")
            verify(skipAll.Accessible.description.length > 0)
            compare(findChild(footer, "wrappedSkipAllButton").visible, false, "the row has room for it")
            findChild(footer, "skipButton").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Tab)
            verify(skipAll.activeFocus)
            keyClick(Qt.Key_Space)
            verify(Fixture.waitForFile())
            compare(Fixture.currentFile(), "b.pdf")
            compare(testCase.batch.skippedCount, 1)
            compare(footer.footer.row, FooterRow.Running)
        }

        function test_replacePDFAsksForOnePDF() {
            const footer = testCase.footer
            reach(FooterRow.ProblemWithNext, Fixture.Locked)
            verify(footer.footer.recoveryChoosesFile)
            const chooser = findChild(footer, "chooser")

            mouseClick(findChild(footer, "recoveryButton"))
            verify(chooser.panel !== null)
            compare(chooser.panel.fileMode, Platform.FileDialog.OpenFile)
            chooser.panel.reject()
            compare(Fixture.phase(), Fixture.Problem, "cancelling changes nothing")
            compare(Fixture.engineCalls(), 1)
            compare(testCase.batch.files.length, 2)
            verify(chooser.panel === null)
        }

        function test_buttonsCallTheBatch() {
            const footer = testCase.footer
            reach(FooterRow.ProblemWithNext, Fixture.Locked)
            mouseClick(findChild(footer, "skipButton"))
            verify(Fixture.waitForFile())
            compare(Fixture.currentFile(), "b.pdf")
            verify(Fixture.finishFiles(1))
            tryCompare(footer.footer, "row", FooterRow.Ended)
            waitForRendering(footer)
            mouseClick(findChild(footer, "showButton"))
            tryVerify(() => Fixture.foldersOpened() === 1)
            mouseClick(findChild(footer, "clearButton"))
            compare(Fixture.phase(), Fixture.Idle)
            compare(testCase.batch.resultCount, 0)
        }
    }
}
