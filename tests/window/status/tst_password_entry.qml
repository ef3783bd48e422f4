import QtQuick
import QtTest
import Quillmote.Test
import Quillmote.Window

// The password field under a locked file's problem, from the keyboard: "Enter Password…"
// opens it with the focus in it, what is typed is masked, Return gives it to the batch and
// empties the field, Escape closes it, and a wrong password opens it again.
Item {
    id: top
    width: 348
    height: 160

    Component {
        id: statusComponent
        BatchStatus {
            anchors.left: parent.left
            anchors.right: parent.right
        }
    }

    TestCase {
        id: testCase
        name: "PasswordEntry"
        when: windowShown

        property BatchStatus status: null

        function init() {
            const batch = Fixture.newBatch()
            Fixture.start(["locked.pdf"])
            verify(Fixture.waitForFile())
            testCase.status = createTemporaryObject(statusComponent, top, { batch: batch })
            Fixture.failFile(Fixture.Locked)
            tryVerify(() => testCase.status.status.showsProblem)
            waitForRendering(testCase.status)
        }

        function field() {
            return findChild(testCase.status, "passwordField")
        }

        function open() {
            const ask = findChild(testCase.status, "enterPasswordButton")
            verify(ask.visible)
            compare(ask.text, "Enter Password\u2026")
            mouseClick(ask)
            tryVerify(() => field() && field().visible && field().activeFocus)
        }

        function test_returnGivesTheMaskedPasswordToTheBatch() {
            open()
            compare(field().echoMode, TextInput.Password)
            compare(field().placeholderText, "Password for locked.pdf")
            const calls = Fixture.engineCalls()
            keyClick(Qt.Key_Return)
            compare(Fixture.engineCalls(), calls)
            for (const key of [Qt.Key_S, Qt.Key_E, Qt.Key_C])
                keyClick(key)
            compare(field().text, "sec")
            verify(field().displayText !== "sec")
            keyClick(Qt.Key_Return)
            tryVerify(() => Fixture.engineCalls() === calls + 1)
            verify(Fixture.givenPassword("sec"))
            compare(Fixture.phase(), Fixture.Checking)
        }

        function test_escapeClosesTheFieldAndKeepsTheProblem() {
            open()
            keyClick(Qt.Key_X)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !field().visible)
            compare(field().text, "")
            compare(Fixture.phase(), Fixture.Problem)
            const ask = findChild(testCase.status, "enterPasswordButton")
            verify(ask.visible && ask.activeFocus)
        }

        function test_aWrongPasswordOpensTheFieldAgain() {
            open()
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Return)
            verify(Fixture.waitForFile())
            Fixture.failFile(Fixture.WrongPassword)
            tryVerify(() => testCase.status.status.showsProblem)
            compare(findChild(testCase.status, "problemTitle").text, "Wrong password")
            tryVerify(() => field() && field().visible && field().activeFocus)
            compare(field().text, "")
        }
    }
}
