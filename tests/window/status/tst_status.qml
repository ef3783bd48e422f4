import QtQuick
import QtTest
import Quillmote.Test
import Quillmote.Window

// The progress row and the problem view, with a long file name in the narrowest window, over
// a batch that has come to the third of five files.
Item {
    id: top
    width: 348
    height: 120

    readonly property string longName: "Annual financial statement and management report of the company for 2026.pdf"

    Component {
        id: statusComponent
        BatchStatus {
            anchors.left: parent.left
            anchors.right: parent.right
        }
    }

    TestCase {
        id: testCase
        name: "BatchStatus"
        when: windowShown

        property BatchStatus status: null

        function init() {
            const batch = Fixture.newBatch()
            Fixture.start(["first.pdf", "second.pdf", top.longName, "fourth.pdf", "fifth.pdf"])
            verify(Fixture.finishFiles(2))
            verify(Fixture.waitForFile())
            testCase.status = createTemporaryObject(statusComponent, top, { batch: batch })
            verify(testCase.status)
        }

        function bar() {
            return findChild(testCase.status, "progressBar").item
        }

        // The problem view comes in with the frame after the batch stops, which a busy machine
        // may take a while to reach.
        function stopAtAProblem() {
            Fixture.failFile()
            tryVerify(() => testCase.status.status.showsProblem)
            waitForRendering(testCase.status)
        }

        function test_checkingShowsAnIndeterminateBarAndABlankPagesLine() {
            const status = testCase.status
            waitForRendering(status)
            verify(bar().indeterminate)
            compare(findChild(status, "pages").text, " ")
            verify(findChild(status, "pages").height > 0)
            compare(bar().Accessible.name, "Checking " + top.longName)
            verify(status.height >= 58)
        }

        function test_barIsRecreatedWhenThePageCountIsKnown() {
            const status = testCase.status
            waitForRendering(status)
            const checking = bar()
            Fixture.reportPages(2, 5)
            waitForRendering(status)
            verify(bar() !== checking)
            verify(!bar().indeterminate)
            compare(bar().value, 0.4)
            compare(findChild(status, "pages").text, "2 / 5 pages")
        }

        function test_longNameIsCutAndLeavesRoomForTheCount() {
            const status = testCase.status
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
            const status = testCase.status
            if (data.problem)
                stopAtAProblem()
            else
                waitForRendering(status)
            const name = data.problem ? findChild(status, "problemFile")
                                      : findChild(status, "fileNumber").parent.children[0]
            verify(name.truncated)
            const tip = findChild(name, "tip")
            mouseMove(name, name.width / 2, name.height / 2)
            tryCompare(tip, "visible", true)
            compare(tip.text, top.longName)
            mouseMove(top, top.width - 1, top.height - 1)
            tryCompare(tip, "visible", false)
        }

        function test_problemViewReadsTheProblem() {
            const status = testCase.status
            stopAtAProblem()
            const title = findChild(status, "problemTitle")
            compare(title.text, "Password required")
            verify(!title.truncated)
            const advice = findChild(status, "advice")
            compare(advice.text, "Choose an unlocked copy")
            verify(advice.Accessible.name.length > 0)
            compare(advice.Accessible.name, status.status.spokenAdvice)
            verify(advice.x + advice.width <= status.width)
        }
    }
}
