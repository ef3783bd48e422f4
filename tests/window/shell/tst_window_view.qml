import QtQuick
import QtTest
import Qt.labs.platform as Platform
import Quillmote.Batch
import Quillmote.Test
import Quillmote.Window

// The card over a real batch: the title follows the phase, the drop zone takes file drops
// as copies and refuses what cannot start a batch, and the open panel shows PDFs only.
TestCase {
    id: testCase

    name: "WindowView"
    width: 440
    height: 404
    when: windowShown
    // A test case is hidden by default; the drags reach only what the window shows.
    visible: true

    Component {
        id: viewComponent
        ContentView {
            width: 440
            height: 404
        }
    }

    Component {
        id: chooserComponent
        PDFChooser {}
    }

    function makeView() {
        return createTemporaryObject(viewComponent, testCase, { batch: Fixture.newBatch() })
    }

    function title(view) {
        return findChild(view, "title").text
    }

    function zone(view) {
        return findChild(view, "dropZone")
    }

    function invitation(view) {
        return findChild(view, "invitation").text
    }

    function startOneFile(view, name) {
        verify(Fixture.drag(zone(view), [Fixture.source(name)], Qt.point(120, 90), true))
        tryVerify(() => Fixture.engineCalls() > 0)
    }

    function test_titleFollowsThePhase() {
        const view = makeView()
        compare(title(view), "Quillmote")
        startOneFile(view, "report.pdf")
        compare(title(view), "Checking")
        verify(!zone(view).visible)
        Fixture.reportPages(0, 3)
        compare(title(view), "Compressing")
        Fixture.reportPages(3, 3)
        Fixture.finishFile()
        tryCompare(findChild(view, "title"), "text", "1 PDF ready")
        view.commands.clear()
        // The count stays while the cleared copies fade out over the returning drop zone.
        compare(title(view), "1 PDF ready")
        verify(zone(view).visible)
        tryCompare(findChild(view, "title"), "text", "Quillmote")
        verify(!view.content.showsWorkingColumn)
    }

    function test_titleShowsTheProductDuringAProblem() {
        const view = makeView()
        verify(Fixture.drag(zone(view), [Fixture.source("a.pdf"), Fixture.source("b.pdf"),
                                         Fixture.source("c.pdf")], Qt.point(40, 40), true))
        tryVerify(() => Fixture.engineCalls() === 1)
        Fixture.finishFile()
        tryVerify(() => Fixture.engineCalls() === 2)
        Fixture.failFile()
        tryVerify(() => !view.content.showsDropZone && view.content.currentFile === "b.pdf"
                  && title(view) === "Quillmote" && view.content.showsStatus)
        view.batch.stop()
        compare(title(view), "1 PDF ready")
    }

    function test_dropIsRefused_data() {
        return [
            { tag: "only a web link", urls: ["https://example.org/a.pdf"], saveFailure: false },
            { tag: "only links", urls: ["https://example.org/", "mailto:a@example.org"], saveFailure: false },
            { tag: "a save failure waits", urls: [], saveFailure: true },
        ]
    }

    function test_dropIsRefused(data) {
        const view = makeView()
        const urls = data.urls.slice()
        if (data.saveFailure) {
            Fixture.failToOpenFolder()
            Fixture.start(["first.pdf"])
            verify(view.batch.hasSaveFailure)
            urls.push(Fixture.source("second.pdf"))
        }
        verify(!Fixture.drag(zone(view), urls, Qt.point(60, 60), true))
        compare(view.batch.files.length, 0)
        compare(Fixture.engineCalls(), 0)
        verify(zone(view).visible)
        compare(invitation(view), "Drop PDFs here")
        compare(findChild(view, "highlight").color, Qt.rgba(0, 0, 0, 0))
    }

    // Refused as it enters: the zone stays dark while the drag hovers, and the source is told
    // nothing is taken, so it keeps its file whatever it proposed.
    function test_dragIsRefusedAsItEnters_data() {
        return [
            { tag: "a save failure waits", offered: Qt.CopyAction | Qt.MoveAction, saveFailure: true },
            { tag: "the source offers only a move", offered: Qt.MoveAction, saveFailure: false },
        ]
    }

    function test_dragIsRefusedAsItEnters(data) {
        const view = makeView()
        if (data.saveFailure) {
            Fixture.failToOpenFolder()
            Fixture.start(["first.pdf"])
            verify(view.batch.hasSaveFailure)
        }
        compare(Fixture.hover(zone(view), [Fixture.source("second.pdf")], Qt.point(60, 60), data.offered),
                Qt.IgnoreAction)
        compare(invitation(view), "Drop PDFs here")
        compare(findChild(view, "highlight").color, Qt.rgba(0, 0, 0, 0))
        Fixture.leave(zone(view))
        compare(view.batch.files.length, 0)
        compare(Fixture.engineCalls(), 0)
    }

    function test_dropKeepsFileUrlsInOrderAsACopy() {
        const view = makeView()
        const a = Fixture.source("a.pdf")
        const b = Fixture.source("b.pdf")
        verify(Fixture.drag(zone(view), [b, "https://example.org/x.pdf", a], Qt.point(10, 10), true))
        compare(view.batch.files, [b, a])
    }

    function test_hoveringDragLightsTheZone() {
        const view = makeView()
        const highlight = findChild(view, "highlight")
        verify(Fixture.drag(zone(view), [Fixture.source("a.pdf")], Qt.point(50, 50), false))
        compare(invitation(view), "Release to compress")
        fuzzyCompare(highlight.color.a, 0.12, 0.01)
        Fixture.leave(zone(view))
        compare(invitation(view), "Drop PDFs here")
        compare(highlight.color.a, 0)
        compare(view.batch.files.length, 0)
    }

    // The whole card takes files: the header strip of the idle window as the drop zone does.
    function test_dropOnTheHeaderStartsABatch() {
        const view = makeView()
        const a = Fixture.source("a.pdf")
        verify(Fixture.drag(findChild(view, "title"), [a], Qt.point(4, 4), true))
        compare(view.batch.files, [a])
        tryVerify(() => Fixture.engineCalls() === 1)
    }

    // Dropped on a batch at work, files join its end and its count.
    function test_dropOnABatchAtWorkJoinsIt() {
        const view = makeView()
        startOneFile(view, "a.pdf")
        Fixture.reportPages(0, 3)
        const b = Fixture.source("b.pdf")
        const c = Fixture.source("c.pdf")
        verify(Fixture.drag(findChild(view, "resultList"), [b, c], Qt.point(100, 40), true))
        compare(view.batch.files.length, 3)
        compare(view.batch.files[2], c)
        tryCompare(findChild(view, "fileNumber"), "text", "File 1 of 3")
        verify(Fixture.finishFiles(3))
        tryCompare(findChild(view, "title"), "text", "3 PDFs ready")
    }

    // Dropped over finished copies, files clear them and start a batch of their own, whose
    // status shows while the copies fade out of the list.
    function test_dropOverFinishedCopiesStartsANewBatch() {
        const view = makeView()
        startOneFile(view, "a.pdf")
        verify(Fixture.finishFiles(1))
        tryCompare(findChild(view, "title"), "text", "1 PDF ready")
        const b = Fixture.source("b.pdf")
        verify(Fixture.drag(findChild(view, "resultList"), [b], Qt.point(100, 40), true))
        compare(view.batch.files, [b])
        compare(view.batch.resultCount, 0)
        compare(title(view), "Checking")
        verify(!zone(view).visible)
        verify(view.content.showsStatus)
        tryVerify(() => Fixture.engineCalls() === 2)
    }

    // At a problem the drag is refused as it enters, and the tip says why, above the footer
    // and clear of the results list, which leaves it room.
    function test_dropAtAProblemIsRefusedWithTheTip() {
        const view = makeView()
        verify(Fixture.drag(zone(view), [Fixture.source("a.pdf"), Fixture.source("b.pdf")], Qt.point(40, 40), true))
        verify(Fixture.finishFiles(1))
        tryVerify(() => Fixture.engineCalls() === 2)
        Fixture.failFile()
        tryVerify(() => Fixture.phase() === Fixture.Problem)
        const list = findChild(view, "resultList")
        const listBottom = list.mapToItem(view, 0, list.height).y
        compare(Fixture.hover(list, [Fixture.source("c.pdf")], Qt.point(100, 20), Qt.CopyAction | Qt.MoveAction),
                Qt.IgnoreAction)
        Fixture.leave(list)
        const tip = findChild(view, "refusalTip")
        tryVerify(() => tip.opened)
        compare(tip.text, "Quillmote is waiting for you to decide about a file. Open these again after that.")
        tryVerify(() => list.mapToItem(view, 0, list.height).y <= tip.y && list.mapToItem(view, 0, list.height).y < listBottom)
        compare(view.batch.files.length, 2)
        view.batch.stop()
        tryVerify(() => !tip.visible)
    }

    // "Show in Folder" with nothing to show the folder: the card says where the copies are.
    function test_copiesNotShownTellWhereTheyAre() {
        const view = makeView()
        const tip = findChild(view, "copiesNotShownTip")
        verify(tip)
        verify(!tip.visible)
        view.batch.copiesNotShown("/home/ada/Downloads")
        tryVerify(() => tip.visible)
        compare(tip.text, "No file manager could show the copies. They are in “/home/ada/Downloads”.")
    }

    function test_thePanelShowsOnlyPDFs_data() {
        return [
            { tag: "several", multiple: true, mode: Platform.FileDialog.OpenFiles, title: "Choose PDFs" },
            { tag: "one", multiple: false, mode: Platform.FileDialog.OpenFile, title: "Replace PDF" },
        ]
    }

    function test_thePanelShowsOnlyPDFs(data) {
        // A home of its own, where the panel remembers its folder.
        Fixture.newBatch()
        const chooser = createTemporaryObject(chooserComponent, testCase)
        let chosen = null
        chooser.choosePDFs(data.multiple, files => chosen = files)
        verify(chooser.panel)
        compare(chooser.panel.fileMode, data.mode)
        compare(chooser.panel.title, data.title)
        compare(chooser.panel.nameFilters.length, 1)
        verify(chooser.panel.nameFilters[0].endsWith("(*.pdf *.PDF)"))
        const first = chooser.panel
        chooser.panel.reject()
        compare(chosen.length, 0)
        compare(chooser.panel, null)
        chooser.choosePDFs(data.multiple, files => chosen = files)
        verify(chooser.panel !== first)
        chooser.panel.reject()
    }

    // Each panel opens in the folder the last chosen PDFs came from; a cancelled one changes
    // nothing.
    function test_thePanelOpensWhereTheLastWasLeft() {
        Fixture.newBatch()
        const chooser = createTemporaryObject(chooserComponent, testCase)
        const pdf = Fixture.source("a.pdf")
        const folder = String(pdf).replace(/\/a\.pdf$/, "")
        let chosen = null
        chooser.choosePDFs(true, files => chosen = files)
        const before = chooser.panel.folder
        verify(String(before) !== folder)
        chooser.panel.reject()
        chooser.choosePDFs(true, files => chosen = files)
        compare(chooser.panel.folder, before)
        chooser.panel.currentFiles = [pdf]
        chooser.panel.accept()
        compare(chosen, [pdf])
        chooser.choosePDFs(false, files => chosen = files)
        compare(String(chooser.panel.folder), folder)
        chooser.panel.reject()
    }

    function test_aCancelledPanelGivesTheFocusBack() {
        const view = makeView()
        const chooser = findChild(view, "chooser")
        const button = findChild(view, "chooseButton")
        button.forceActiveFocus(Qt.TabFocusReason)
        mouseClick(button)
        verify(chooser.panel)
        chooser.panel.reject()
        verify(button.activeFocus)
    }

    function test_returnAndCtrlOOpenThePanelOnlyWhenABatchCanStart() {
        const view = makeView()
        const chooser = findChild(view, "chooser")
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active)
        keyClick(Qt.Key_Return)
        verify(chooser.panel)
        compare(chooser.panel.fileMode, Platform.FileDialog.OpenFiles)
        chooser.panel.reject()
        verify(view.content.showsDropZone)
        compare(view.batch.files.length, 0)

        keySequence(StandardKey.Open)
        const shown = chooser.panel
        verify(shown)
        keySequence(StandardKey.Open)
        compare(chooser.panel, shown)
        chooser.panel.reject()

        startOneFile(view, "a.pdf")
        keySequence(StandardKey.Open)
        compare(chooser.panel, null)
        keyClick(Qt.Key_Return)
        compare(chooser.panel, null)
    }

    function footerButtons(view) {
        const shown = []
        for (const name of ["cancelButton", "skipButton", "endButton", "showButton", "recoveryButton",
                            "clearButton"]) {
            if (findChild(view, name).visible)
                shown.push(name)
        }
        return shown
    }

    function expectFooter(view, buttons) {
        tryVerify(() => String(footerButtons(view)) === String(buttons), 5000,
                  "footer buttons " + buttons)
    }

    // The footer compares the real model's row with FooterRow's enumerators: each row of a
    // batch shows its own buttons only if QML reads the row as one of them.
    function test_footerRowsFollowTheBatch() {
        const view = makeView()
        verify(Fixture.drag(zone(view), [Fixture.source("a.pdf"), Fixture.source("b.pdf"),
                                         Fixture.source("c.pdf")], Qt.point(40, 40), true))
        tryVerify(() => Fixture.engineCalls() === 1)
        expectFooter(view, ["cancelButton"])
        Fixture.finishFile()
        tryVerify(() => Fixture.engineCalls() === 2)
        Fixture.failFile()
        expectFooter(view, ["cancelButton", "skipButton", "recoveryButton"])
        view.batch.skipFile()
        tryVerify(() => Fixture.engineCalls() === 3)
        expectFooter(view, ["cancelButton"])
        Fixture.failFile()
        expectFooter(view, ["endButton", "recoveryButton"])
        view.batch.stop()
        expectFooter(view, ["showButton", "clearButton"])
    }

    function test_clearingFromTheKeyboardHandsFocusToChoose_data() {
        return [
            { tag: "Clear pressed with the keyboard", fromKeyboard: true },
            { tag: "Clear clicked", fromKeyboard: false },
        ]
    }

    function test_clearingFromTheKeyboardHandsFocusToChoose(data) {
        const view = makeView()
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active)
        startOneFile(view, "a.pdf")
        Fixture.finishFile()
        tryVerify(() => title(view) === "1 PDF ready")
        const clear = findChild(view, "clearButton")
        if (data.fromKeyboard) {
            clear.forceActiveFocus(Qt.TabFocusReason)
            verify(clear.activeFocus)
            keyClick(Qt.Key_Space)
        } else {
            mouseClick(clear)
        }
        verify(view.content.showsDropZone)
        compare(findChild(view, "chooseButton").activeFocus, data.fromKeyboard)
    }

    // Return and Space press the button that has keyboard focus; the row's default action
    // takes Return only while no button has it. Focus then lands on a control with a name.
    function test_keysPressTheFocusedButton_data() {
        return [
            { tag: "Return on Done", key: Qt.Key_Return },
            { tag: "Space on Done", key: Qt.Key_Space },
        ]
    }

    function test_keysPressTheFocusedButton(data) {
        const view = makeView()
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active)
        startOneFile(view, "a.pdf")
        Fixture.failFile(Fixture.PageTooLarge)
        tryVerify(() => findChild(view, "recoveryButton").visible)
        compare(findChild(view, "recoveryButton").text, "Try Low Size")
        const done = findChild(view, "endButton")
        compare(done.text, "Done")
        done.forceActiveFocus(Qt.TabFocusReason)
        keyClick(data.key)
        compare(Fixture.phase(), Fixture.Idle)
        compare(Fixture.engineCalls(), 1, "the default action did not run")
        tryVerify(() => findChild(view, "chooseButton").activeFocus)
    }

    function test_returnWithNoButtonFocusedRunsTheDefault() {
        const view = makeView()
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active)
        startOneFile(view, "a.pdf")
        Fixture.failFile(Fixture.PageTooLarge)
        tryVerify(() => findChild(view, "recoveryButton").visible)
        // The row's change settles, and no button has been given focus.
        wait(0)
        verify(!findChild(view, "cancelButton").activeFocus && !findChild(view, "endButton").activeFocus)
        keyClick(Qt.Key_Return)
        tryVerify(() => Fixture.engineCalls() === 2, 5000, "Try Low Size ran")
    }

    function test_returnOnSettingsOpensSettings() {
        const view = makeView()
        settingsSpy.target = view
        settingsSpy.clear()
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active)
        findChild(view, "settingsButton").forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        compare(settingsSpy.count, 1)
        compare(findChild(view, "chooser").panel, null, "the default action did not run")
    }

    // Once the copies are kept, focus moves on to the row that replaces the button.
    function test_focusAfterKeepResultsLandsOnTheNextRow() {
        const view = makeView()
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active)
        verify(Fixture.drag(zone(view), [Fixture.source("a.pdf"), Fixture.source("b.pdf")], Qt.point(40, 40),
                            true))
        verify(Fixture.finishFiles(1))
        verify(Fixture.waitForFile())
        Fixture.failFile()
        const keep = findChild(view, "endButton")
        tryVerify(() => keep.visible)
        compare(keep.text, "Keep Results")
        keep.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        compare(Fixture.phase(), Fixture.Finished)
        tryVerify(() => findChild(view, "showButton").activeFocus)
        verify(findChild(view, "showButton").visualFocus)
    }

    function test_focusAfterACancelledPanelLandsOnChoose() {
        const view = makeView()
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active)
        const chooser = findChild(view, "chooser")
        keySequence(StandardKey.Open)
        verify(chooser.panel)
        chooser.panel.reject()
        tryVerify(() => findChild(view, "chooseButton").activeFocus)
    }

    // Each command of the card's menu shows the key sequence that runs it, where it has one.
    function test_contextMenuShowsKeySequences() {
        const view = makeView()
        const menu = findChild(view, "cardMenu")
        menu.open()
        tryVerify(() => menu.opened)
        const shown = []
        for (let index = 0; index < menu.count; ++index) {
            const label = findChild(menu.itemAt(index), "shortcut")
            if (label && label.visible)
                shown.push(menu.itemAt(index).text + " " + label.text)
        }
        compare(shown, ["Open\u2026 Ctrl+O", "Settings\u2026 Ctrl+,"])
        menu.close()
    }

    SignalSpy {
        id: quitSpy
        signalName: "quitRequested"
    }

    property int closeRequests: 0

    // The test's own window must stay: a close it is asked for is counted and refused.
    Connections {
        target: testCase.Window.window
        function onClosing(close) {
            ++testCase.closeRequests
            close.accepted = false
        }
    }

    function test_ctrlWClosesAndCtrlQQuits() {
        const view = makeView()
        quitSpy.target = view
        quitSpy.clear()
        testCase.closeRequests = 0
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active)
        waitForRendering(view)
        keySequence("Ctrl+W")
        compare(testCase.closeRequests, 1)
        compare(quitSpy.count, 0)
        keySequence("Ctrl+Q")
        compare(quitSpy.count, 1)
        compare(testCase.closeRequests, 1)
    }

    SignalSpy {
        id: settingsSpy
        signalName: "settingsRequested"
    }

    function test_headerButtonsAreNamedAndSettingsOpens() {
        const view = makeView()
        const close = findChild(view, "closeButton")
        const settings = findChild(view, "settingsButton")
        compare(close.Accessible.name, "Close")
        compare(settings.Accessible.name, "Settings")
        compare(findChild(view, "title").Accessible.role, Accessible.Heading)

        settingsSpy.target = view
        settingsSpy.clear()
        mouseClick(settings)
        compare(settingsSpy.count, 1)
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active)
        keySequence("Ctrl+,")
        compare(settingsSpy.count, 2)
    }

    // The window as the application makes it: its File menu in a global menu bar where the
    // desktop shows one, with the menu bar's own key sequences.
    Component {
        id: shellComponent
        Item {
            id: shell
            required property Batch batch
            property bool globalMenu: false
            property int settingsShown: 0
            readonly property alias view: shellView
            width: 440
            height: 404

            ContentView {
                id: shellView
                anchors.fill: parent
                batch: shell.batch
                globalMenu: shell.globalMenu
                onSettingsRequested: ++shell.settingsShown
            }

            Instantiator {
                active: shell.globalMenu
                // qmllint disable unqualified
                delegate: Platform.MenuBar {
                    window: shell.Window.window

                    Platform.Menu {
                        title: "File"

                        Platform.MenuItem {
                            text: "Open…"
                            shortcut: StandardKey.Open
                            enabled: shellView.commands.canOpen
                            onTriggered: shellView.open()
                        }
                        Platform.MenuItem {
                            text: "Settings…"
                            shortcut: "Ctrl+,"
                            onTriggered: ++shell.settingsShown
                        }
                    }
                }
                // qmllint enable unqualified
            }
        }
    }

    SignalSpy {
        id: ambiguousOpenSpy
        signalName: "activatedAmbiguously"
    }

    SignalSpy {
        id: ambiguousSettingsSpy
        signalName: "activatedAmbiguously"
    }

    function test_eachShortcutPressActsOnce_data() {
        return [
            { tag: "with a global menu bar", globalMenu: true },
            { tag: "without one", globalMenu: false },
        ]
    }

    function test_eachShortcutPressActsOnce(data) {
        const shell = createTemporaryObject(shellComponent, testCase,
                                            { batch: Fixture.newBatch(), globalMenu: data.globalMenu })
        const chooser = findChild(shell.view, "chooser")
        ambiguousOpenSpy.target = findChild(shell.view, "openShortcut")
        ambiguousOpenSpy.clear()
        ambiguousSettingsSpy.target = findChild(shell.view, "settingsShortcut")
        ambiguousSettingsSpy.clear()
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active)
        // Qt hands an ambiguous sequence to its owners in turn, one per press of the same
        // sequence: the presses come in a row.
        for (let press = 1; press <= 4; ++press) {
            keySequence(StandardKey.Open)
            verify(chooser.panel, "press " + press + " of Ctrl+O")
            chooser.panel.reject()
        }
        for (let press = 1; press <= 4; ++press) {
            keySequence("Ctrl+,")
            compare(shell.settingsShown, press, "presses of Ctrl+,")
        }
        compare(ambiguousOpenSpy.count, 0)
        compare(ambiguousSettingsSpy.count, 0)
    }
}
