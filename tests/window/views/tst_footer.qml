import QtQuick
import QtQuick.Dialogs
import QtTest
import Quillmote.Window

// The footer's four rows, their keys, and room for every button in the narrowest window.
Item {
    id: top
    width: 348
    height: 60

    QtObject {
        id: fakeBatch
        property var calls: []
        function stop() { calls.push("stop") }
        function skipFile() { calls.push("skipFile") }
        function showInFinder() { calls.push("showInFinder") }
        function clear() { calls.push("clear") }
        function replaceFile(url) { calls.push("replaceFile") }
    }

    QtObject {
        id: fakeFooter
        property int row: FooterRow.Ended
        property string presetName: "High Quality"
        property string endTitle: "Keep Results"
        property string recoveryTitle: "Replace PDF\u2026"
        property bool recoveryChoosesFile: false
        property int recoveries: 0
        function recover() { recoveries += 1 }
    }

    Footer {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        batch: fakeBatch
        footer: fakeFooter
    }

    TestCase {
        name: "Footer"
        when: windowShown

        function init() {
            fakeBatch.calls = []
            fakeFooter.recoveries = 0
            fakeFooter.recoveryTitle = "Replace PDF\u2026"
        }

        function shown() {
            const names = []
            for (const name of ["presetName", "cancelButton", "skipButton", "endButton", "showButton",
                                "recoveryButton", "clearButton"]) {
                const item = findChild(footer, name)
                if (item.visible)
                    names.push(name === "presetName" ? item.text : item.text)
            }
            return names
        }

        function test_rows_data() {
            return [
                { tag: "running", row: FooterRow.Running, texts: ["High Quality", "Cancel"] },
                { tag: "problem with a next file", row: FooterRow.ProblemWithNext,
                  texts: ["Cancel", "Skip File", "Replace PDF\u2026"] },
                { tag: "problem on the last file", row: FooterRow.ProblemLast,
                  texts: ["Keep Results", "Replace PDF\u2026"] },
                { tag: "ended", row: FooterRow.Ended, texts: ["Show in Finder", "Clear"] },
            ]
        }
        function test_rows(data) {
            fakeFooter.row = data.row
            waitForRendering(footer)
            compare(shown(), data.texts)
            compare(findChild(footer, "recoveryButton").prominent, true)
        }

        function test_buttonsFitInTheNarrowestWindow_data() {
            return [
                { tag: "Cancel, Skip File, Replace PDF…", row: FooterRow.ProblemWithNext, title: "Replace PDF\u2026" },
                { tag: "Cancel, Skip File, Try Low Size", row: FooterRow.ProblemWithNext, title: "Try Low Size" },
                { tag: "Keep Results, Replace PDF…", row: FooterRow.ProblemLast, title: "Replace PDF\u2026" },
            ]
        }
        function test_buttonsFitInTheNarrowestWindow(data) {
            fakeFooter.row = data.row
            fakeFooter.recoveryTitle = data.title
            waitForRendering(footer)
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
            fakeFooter.row = FooterRow.Running
            keyClick(Qt.Key_Escape)
            compare(fakeBatch.calls, ["stop"])
        }

        function test_escapeCancelsAtAProblemWithAFileToSkipTo() {
            fakeFooter.row = FooterRow.ProblemWithNext
            keyClick(Qt.Key_Escape)
            compare(fakeBatch.calls, ["stop"])
        }

        function test_returnRecovers() {
            fakeFooter.row = FooterRow.ProblemLast
            keyClick(Qt.Key_Return)
            compare(fakeFooter.recoveries, 1)
            compare(fakeBatch.calls, [])
        }

        function test_keysDoNothingOnceEnded() {
            fakeFooter.row = FooterRow.Ended
            keyClick(Qt.Key_Escape)
            keyClick(Qt.Key_Return)
            compare(fakeBatch.calls, [])
            compare(fakeFooter.recoveries, 0)
        }

        function test_replacePDFAsksForOnePDF() {
            fakeFooter.row = FooterRow.ProblemWithNext
            fakeFooter.recoveryChoosesFile = true
            waitForRendering(footer)
            const chooser = findChild(footer, "chooser")

            mouseClick(findChild(footer, "recoveryButton"))
            verify(chooser.panel !== null)
            compare(chooser.panel.fileMode, FileDialog.OpenFile)
            chooser.panel.reject()
            compare(fakeBatch.calls, [], "cancelling changes nothing")
            compare(fakeFooter.recoveries, 0)
            verify(chooser.panel === null)
            fakeFooter.recoveryChoosesFile = false
        }

        function test_buttonsCallTheBatch() {
            fakeFooter.row = FooterRow.ProblemWithNext
            waitForRendering(footer)
            mouseClick(findChild(footer, "skipButton"))
            fakeFooter.row = FooterRow.Ended
            waitForRendering(footer)
            mouseClick(findChild(footer, "showButton"))
            mouseClick(findChild(footer, "clearButton"))
            compare(fakeBatch.calls, ["skipFile", "showInFinder", "clear"])
        }
    }
}
