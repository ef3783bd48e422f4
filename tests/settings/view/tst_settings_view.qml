import QtQuick
import QtTest
import Quillmote.Settings
import SettingsTest

// The settings view writes what the user changes and nothing else, and shows what another
// process stores.
TestCase {
    id: testCase

    name: "SettingsView"
    when: windowShown
    visible: true
    width: 440
    height: 364

    Component {
        id: hostComponent
        SettingsWindowHost {}
    }

    Component {
        id: viewComponent
        SettingsView {
            width: 440
            height: 364
        }
    }

    function init() {
        Preferences.reset()
    }

    function createView() {
        const view = createTemporaryObject(viewComponent, testCase)
        verify(view)
        return view
    }

    function stored() {
        const text = Preferences.stored()
        return text === "" ? ({}) : JSON.parse(text)
    }

    function child(view, name) {
        const item = findChild(view, name)
        verify(item, name)
        return item
    }

    function chooseCustom(view) {
        const picker = child(view, "qualityPicker")
        picker.forceActiveFocus()
        while (picker.currentIndex < 3)
            keyClick(Qt.Key_Down)
        compare(picker.displayText, "Custom")
        waitForRendering(view)
    }

    function test_firstLaunch() {
        const view = createView()
        compare(child(view, "qualityPicker").displayText, "Balanced")
        compare(child(view, "presetResolution").text, "144 DPI")
        compare(child(view, "presetJPEGQuality").text, "75%")
        compare(child(view, "folderName").text, "Downloads")
        verify(!child(view, "resolutionSlider").visible)
        verify(!child(view, "keepTextSwitch").checked)
        compare(Preferences.stored(), "")
    }

    // Each switch starts off, says what it keeps, and stores its key alone when flipped.
    function test_switches_data() {
        return [
            {tag: "keep text", key: "keepText", title: "Keep text and links",
             explanation: "Copies keep the original’s text, hidden text included."},
            {tag: "mixed pages", key: "mixedPages", title: "Pictures only where smaller",
             explanation: "Other pages keep their text, drawings, forms and links."},
        ]
    }
    function test_switches(data) {
        const view = createView()
        const toggle = child(view, data.key + "Switch")
        verify(toggle.visible)
        verify(!toggle.checked)
        compare(toggle.Accessible.name, data.title)
        const explanation = child(view, data.key + "Explanation")
        verify(explanation.visible)
        compare(explanation.text, data.explanation)
        verify(!explanation.truncated)
        compare(explanation.lineCount, 1)
        mouseClick(toggle)
        verify(toggle.checked)
        compare(stored(), {[data.key]: true})
        mouseClick(toggle)
        verify(!toggle.checked)
        compare(stored(), {[data.key]: false})
        Preferences.replace('{"' + data.key + '": true}')
        tryCompare(toggle, "checked", true)
    }

    function chooseFitUnder(view) {
        const picker = child(view, "qualityPicker")
        picker.forceActiveFocus()
        while (picker.currentIndex < 4)
            keyClick(Qt.Key_Down)
        compare(picker.displayText, "Fit under")
        waitForRendering(view)
    }

    // "Fit under" shows its size field in place of the preset's rows; from the keyboard the
    // field says what is wrong as it is typed, stores each size, and every row still fits.
    function test_fitUnderSizeField() {
        const view = createView()
        chooseFitUnder(view)
        // The arrow stepped through the presets on its way.
        compare(stored(), {"quality": 3, "fitUnder": true})
        const field = child(view, "targetSizeField")
        const caption = child(view, "targetSizeCaption")
        verify(field.visible)
        verify(!child(view, "presetResolution").visible)
        verify(!child(view, "resolutionSlider").visible)
        compare(caption.text, "Enter a size, such as 5 MB.")
        compare(field.Accessible.description, caption.text)
        keyClick(Qt.Key_Tab)
        verify(field.activeFocus)
        keySequence("2")
        keyClick(Qt.Key_Comma)
        keySequence("5")
        compare(caption.text, "Write decimals with a point, such as 2.5 MB.")
        compare(stored(), {"quality": 3, "fitUnder": true})
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Period)
        keySequence("5")
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_M)
        keyClick(Qt.Key_B)
        compare(field.text, "2.5 mb")
        compare(caption.text, "Each copy gets the highest resolution and quality that fit.")
        compare(stored(), {"quality": 3, "fitUnder": true, "targetSize": 2500000})
        verify(!caption.truncated)
        const bottom = child(view, "chooseFolder").mapToItem(view, 0, 0).y + child(view, "chooseFolder").height
        verify(bottom <= view.height, "the last row ends at " + bottom)
        Preferences.replace('{"fitUnder": true, "targetSize": 800000}')
        tryCompare(field, "text", "800 KB")
    }

    // Every row fits in the fixed window, the custom preset's sliders too.
    function test_everythingFits() {
        const view = createView()
        chooseCustom(view)
        const bottom = child(view, "chooseFolder").mapToItem(view, 0, 0).y + child(view, "chooseFolder").height
        verify(bottom <= view.height, "the last row ends at " + bottom)
        const top = child(view, "qualityPicker").mapToItem(view, 0, 0).y
        verify(top >= 0, "the first row starts at " + top)
    }

    function test_choosingCustomStoresOnlyQuality() {
        const view = createView()
        chooseCustom(view)
        compare(stored(), {"quality": 3})
        const resolution = child(view, "resolutionSlider")
        const jpeg = child(view, "jpegSlider")
        verify(resolution.visible)
        verify(jpeg.visible)
        compare(resolution.value, 144)
        compare(jpeg.value, 75)
        compare(resolution.Accessible.name, "Resolution (144 DPI)")
        compare(jpeg.Accessible.name, "JPEG quality (75%)")
    }

    function test_movingASliderStoresItsValueOnly() {
        const view = createView()
        chooseCustom(view)
        const resolution = child(view, "resolutionSlider")
        mouseClick(resolution, resolution.width * 0.37, resolution.height / 2)
        verify(resolution.value > 72 && resolution.value < 240)
        verify(Number.isInteger(resolution.value), "a whole number of DPI, not " + resolution.value)
        compare(stored(), {"quality": 3, "customDPI": resolution.value})
        compare(resolution.Accessible.name, "Resolution (" + Math.trunc(resolution.value) + " DPI)")
        compare(resolution.Accessible.description, Math.trunc(resolution.value) + " DPI")
    }

    function test_draggingASliderStoresOnceOnRelease_data() {
        return [
            { tag: "resolution", slider: "resolutionSlider", key: "customDPI", label: "Resolution (%1 DPI)" },
            { tag: "JPEG quality", slider: "jpegSlider", key: "customJPEG", label: "JPEG quality (%1%)" },
        ]
    }

    // The file is written when the handle is let go, however far it went; what the row
    // says follows the handle all the way.
    function test_draggingASliderStoresOnceOnRelease(data) {
        const view = createView()
        chooseCustom(view)
        const slider = child(view, data.slider)
        const before = Preferences.version()
        const y = slider.height / 2
        let x = slider.width * 0.2
        mousePress(slider, x, y)
        for (let step = 0; step < 20; ++step) {
            x += slider.width * 0.03
            mouseMove(slider, x, y)
            compare(Preferences.version(), before, "written while dragging")
            compare(slider.Accessible.name, data.label.arg(Math.trunc(slider.value)))
        }
        mouseRelease(slider, x, y)
        verify(Preferences.version() !== before)
        compare(stored()[data.key], slider.value)
        verify(Number.isInteger(stored()[data.key]), "stored " + stored()[data.key])
        compare(slider.Accessible.name, data.label.arg(Math.trunc(slider.value)))
    }

    function test_arrowKeyStepStoresOnce_data() {
        return [
            { tag: "right", key: Qt.Key_Right, direction: 1 },
            { tag: "left", key: Qt.Key_Left, direction: -1 },
        ]
    }

    // Each step of the arrow keys is stored: pressing and letting go of the key write the
    // file once between them.
    function test_arrowKeyStepStoresOnce(data) {
        const view = createView()
        chooseCustom(view)
        const slider = child(view, "resolutionSlider")
        slider.forceActiveFocus()
        for (let step = 0; step < 2; ++step) {
            const start = slider.value
            const before = Preferences.version()
            keyPress(data.key)
            const between = Preferences.version()
            keyRelease(data.key)
            const after = Preferences.version()
            verify((slider.value - start) * data.direction > 0)
            compare((before !== between ? 1 : 0) + (between !== after ? 1 : 0), 1)
            compare(stored(), {"quality": 3, "customDPI": slider.value})
        }
    }

    // The keys move a slider by whole steps from wherever it is, and never past its ends.
    function test_sliderKeys_data() {
        return [
            { tag: "Right", slider: "resolutionSlider", key: Qt.Key_Right, from: 144, to: 145 },
            { tag: "Left", slider: "resolutionSlider", key: Qt.Key_Left, from: 144, to: 143 },
            { tag: "Up", slider: "jpegSlider", key: Qt.Key_Up, from: 75, to: 76 },
            { tag: "Down", slider: "jpegSlider", key: Qt.Key_Down, from: 75, to: 74 },
            { tag: "Page Up", slider: "resolutionSlider", key: Qt.Key_PageUp, from: 144, to: 154 },
            { tag: "Page Down", slider: "jpegSlider", key: Qt.Key_PageDown, from: 75, to: 65 },
            { tag: "Home", slider: "resolutionSlider", key: Qt.Key_Home, from: 144, to: 72 },
            { tag: "End", slider: "jpegSlider", key: Qt.Key_End, from: 75, to: 95 },
            { tag: "Right from a fraction", slider: "resolutionSlider", key: Qt.Key_Right, from: 143.8, to: 144 },
            { tag: "Left from a fraction", slider: "resolutionSlider", key: Qt.Key_Left, from: 143.8, to: 143 },
            { tag: "Page Up near the end", slider: "resolutionSlider", key: Qt.Key_PageUp, from: 235, to: 240 },
            { tag: "Page Down near the start", slider: "jpegSlider", key: Qt.Key_PageDown, from: 33, to: 30 },
        ]
    }

    function test_sliderKeys(data) {
        const key = data.slider === "resolutionSlider" ? "customDPI" : "customJPEG"
        const start = {"quality": 3}
        start[key] = data.from
        Preferences.replace(JSON.stringify(start))
        const view = createView()
        const slider = child(view, data.slider)
        compare(slider.value, data.from)
        slider.forceActiveFocus()
        keyClick(data.key)
        compare(slider.value, data.to)
        compare(stored()[key], data.to)
    }

    function test_sliderEnds() {
        const view = createView()
        chooseCustom(view)
        const jpeg = child(view, "jpegSlider")
        mouseClick(jpeg, 0, jpeg.height / 2)
        compare(jpeg.value, 30)
        compare(jpeg.Accessible.name, "JPEG quality (30%)")
        mouseClick(jpeg, jpeg.width - 1, jpeg.height / 2)
        compare(jpeg.value, 95)
        compare(jpeg.Accessible.name, "JPEG quality (95%)")
        compare(stored(), {"quality": 3, "customJPEG": 95})
    }

    function test_fixedPresetShowsItsRows() {
        Preferences.replace('{"quality": 3, "customDPI": 100}')
        const view = createView()
        const picker = child(view, "qualityPicker")
        picker.forceActiveFocus()
        keyClick(Qt.Key_Up)
        compare(picker.displayText, "High Quality")
        verify(child(view, "presetResolution").visible)
        compare(child(view, "presetResolution").text, "200 DPI")
        verify(!child(view, "resolutionSlider").visible)
        compare(stored(), {"quality": 2, "customDPI": 100})
    }

    function test_externalChangeShows() {
        const view = createView()
        const picker = child(view, "qualityPicker")
        Preferences.replace('{"quality": 0, "outputName": "Reports"}')
        tryCompare(picker, "displayText", "Low Size")
        tryCompare(child(view, "folderName"), "text", "Reports")
        Preferences.replace('{"quality": 3, "customJPEG": 40.5, "outputName": "Reports"}')
        tryCompare(picker, "displayText", "Custom")
        tryCompare(child(view, "jpegSlider"), "value", 40.5)
        compare(child(view, "jpegSlider").Accessible.name, "JPEG quality (40%)")
    }

    function test_longFolderNameIsElidedOnOneLine() {
        const name = "Quarterly reports for the regional offices, drafts and finals " + "x".repeat(40)
        Preferences.replace(JSON.stringify({"outputName": name}))
        const view = createView()
        const label = child(view, "folderName")
        compare(label.text, name)
        verify(label.truncated)
        compare(label.lineCount, 1)
        verify(label.x + label.width <= child(view, "chooseFolder").x)
    }

    function test_chooseOpensFolderDialogAndCancelChangesNothing() {
        const view = createView()
        const button = child(view, "chooseFolder")
        compare(button.Accessible.name, "Choose output folder")
        compare(button.text, "Choose…")
        button.forceActiveFocus(Qt.TabFocusReason)
        mouseClick(button)
        const dialog = child(view, "folderDialog")
        tryCompare(dialog, "visible", true)
        compare(dialog.title, "Choose Output Folder")
        // It opens in the output folder, here Downloads.
        compare(String(dialog.currentFolder), "file://" + Preferences.makeFolder("Downloads"))
        dialog.reject()
        tryCompare(dialog, "visible", false)
        verify(button.activeFocus)
        compare(child(view, "folderName").text, "Downloads")
        verify(!child(view, "folderAlert").visible)
        compare(Preferences.stored(), "")
    }

    function test_folderChosenInTheDialogIsStored() {
        const view = createView()
        mouseClick(child(view, "chooseFolder"))
        const dialog = child(view, "folderDialog")
        tryCompare(dialog, "visible", true)
        dialog.currentFolder = "file://" + Preferences.makeFolder("Reports")
        dialog.accept()
        tryCompare(child(view, "folderName"), "text", "Reports")
        compare(Object.keys(stored()).sort(), ["outputBookmark", "outputName"])
        verify(!child(view, "folderAlert").visible)
        // The next chooser opens where this one was left.
        mouseClick(child(view, "chooseFolder"))
        tryCompare(dialog, "visible", true)
        compare(String(dialog.currentFolder), "file://" + Preferences.makeFolder("Reports"))
        dialog.reject()
    }

    function test_chosenFolderShowsAtOnce() {
        const view = createView()
        view.model.chooseFolder("file://" + Preferences.makeFolder("Reports"))
        compare(child(view, "folderName").text, "Reports")
        compare(Object.keys(stored()).sort(), ["outputBookmark", "outputName"])
    }

    function test_failedSaveShowsAlertUntilDismissed() {
        const view = createView()
        view.model.chooseFolder("file:///nonexistent/Reports")
        const alert = child(view, "folderAlert")
        tryCompare(alert, "opened", true)
        compare(alert.title, "Couldn’t Save Folder Access")
        const ok = alert.footer.itemAt(0)
        compare(ok.text, "OK")
        mouseClick(ok)
        tryCompare(alert, "visible", false)
        verify(!view.model.failed)
        compare(child(view, "folderName").text, "Downloads")
        compare(Preferences.stored(), "")
    }

    function test_returnDismissesAlert() {
        const view = createView()
        view.model.chooseFolder("file:///nonexistent/Reports")
        const alert = child(view, "folderAlert")
        tryCompare(alert, "opened", true)
        keyClick(Qt.Key_Return)
        tryCompare(alert, "visible", false)
        verify(!view.model.failed)
    }

    // Without a window manager a window just shown may miss the first request.
    function activate(window) {
        tryVerify(() => {
            if (!window.active)
                window.requestActivate()
            return window.active
        })
    }

    // A closed settings window is let go; the next opening starts a fresh one. The keys that
    // close it are typed into the running application by the tests in tests/app.
    function test_closedWindowIsLetGo() {
        const host = createTemporaryObject(hostComponent, testCase, { owner: testCase.Window.window })
        host.show()
        const first = host.window
        verify(first)
        activate(first)
        first.close()
        tryCompare(host, "window", null)
        host.show()
        const second = host.window
        verify(second && second !== first)
        activate(second)
        host.close()
        tryCompare(host, "window", null)
    }

    SignalSpy {
        id: quitSpy
        signalName: "quitRequested"
    }

    // Ctrl+Q in the settings window asks the application to quit; the window itself leaves
    // that to the application.
    function test_ctrlQAsksToQuit() {
        const host = createTemporaryObject(hostComponent, testCase, { owner: testCase.Window.window })
        quitSpy.target = host
        quitSpy.clear()
        host.show()
        const shown = host.window
        activate(shown)
        keySequence("Ctrl+Q")
        compare(quitSpy.count, 1)
        verify(host.window === shown && shown.visible)
        host.close()
        tryCompare(host, "window", null)
    }

    // Escape never closes the window under its alert; once the alert is gone it does.
    function test_escapeLeavesTheWindowUnderItsAlert() {
        const host = createTemporaryObject(hostComponent, testCase, { owner: testCase.Window.window })
        host.show()
        const shown = host.window
        activate(shown)
        const view = findChild(shown.contentItem, "settingsView")
        verify(view)
        view.model.chooseFolder("file:///nonexistent/Reports")
        const alert = findChild(view, "folderAlert")
        tryCompare(alert, "opened", true)
        keyClick(Qt.Key_Escape)
        wait(50)
        verify(host.window === shown && shown.visible)
        alert.accept()
        tryCompare(alert, "visible", false)
        keyClick(Qt.Key_Escape)
        tryCompare(host, "window", null)
    }
}
