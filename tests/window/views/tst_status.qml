import QtQuick
import QtTest
import Quillmote.Window

// The progress row and the problem view, with a long file name in the narrowest window.
Item {
    id: top
    width: 348
    height: 120

    QtObject {
        id: fakeStatus
        property bool showsProgress: true
        property bool showsProblem: false
        property string currentFile: "Annual financial statement and management report of the company for 2026.pdf"
        property string fileNumber: "File 3 of 5"
        property string label: "Checking " + currentFile
        property bool hasFraction: false
        property double fraction: 0
        property string pagesText: " "
        property string problemTitle: "Password required"
        property string advice: "Choose an unlocked copy"
        property string spokenAdvice: "Choose an unlocked copy"
    }

    BatchStatus {
        id: status
        anchors.left: parent.left
        anchors.right: parent.right
        batch: null
        status: fakeStatus
    }

    TestCase {
        name: "BatchStatus"
        when: windowShown

        function init() {
            fakeStatus.showsProgress = true
            fakeStatus.showsProblem = false
            fakeStatus.hasFraction = false
        }

        function bar() {
            return findChild(status, "progressBar").item
        }

        function test_checkingShowsAnIndeterminateBarAndABlankPagesLine() {
            waitForRendering(status)
            verify(bar().indeterminate)
            compare(findChild(status, "pages").text, " ")
            verify(findChild(status, "pages").height > 0)
            compare(bar().Accessible.name, fakeStatus.label)
            verify(status.height >= 58)
        }

        function test_barIsRecreatedWhenThePageCountIsKnown() {
            waitForRendering(status)
            const checking = bar()
            fakeStatus.fraction = 0.4
            fakeStatus.hasFraction = true
            waitForRendering(status)
            verify(bar() !== checking)
            verify(!bar().indeterminate)
            compare(bar().value, 0.4)
        }

        function test_longNameIsCutAndLeavesRoomForTheCount() {
            waitForRendering(status)
            const number = findChild(status, "fileNumber")
            compare(number.text, "File 3 of 5")
            verify(!number.truncated)
            const name = number.parent.children[0]
            verify(name.truncated)
            verify(name.x + name.width <= number.x)
            verify(number.x + number.width <= status.width)
        }

        function test_hoveringACutNameShowsItWhole_data() {
            return [
                { tag: "progress", problem: false },
                { tag: "problem", problem: true },
            ]
        }

        function test_hoveringACutNameShowsItWhole(data) {
            fakeStatus.showsProgress = !data.problem
            fakeStatus.showsProblem = data.problem
            waitForRendering(status)
            const name = data.problem ? findChild(status, "problemFile")
                                      : findChild(status, "fileNumber").parent.children[0]
            verify(name.truncated)
            const tip = findChild(name, "tip")
            mouseMove(name, name.width / 2, name.height / 2)
            tryCompare(tip, "visible", true)
            compare(tip.text, fakeStatus.currentFile)
            mouseMove(top, top.width - 1, top.height - 1)
            tryCompare(tip, "visible", false)
        }

        function test_problemViewReadsTheProblem() {
            fakeStatus.showsProgress = false
            fakeStatus.showsProblem = true
            waitForRendering(status)
            const title = findChild(status, "problemTitle")
            compare(title.text, "Password required")
            verify(!title.truncated)
            const advice = findChild(status, "advice")
            compare(advice.text, "Choose an unlocked copy")
            compare(advice.Accessible.name, fakeStatus.spokenAdvice)
            verify(advice.x + advice.width <= status.width)
        }
    }
}
