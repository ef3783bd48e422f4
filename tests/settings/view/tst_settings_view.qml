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
    height: 320

    Component {
        id: viewComponent
        SettingsView {
            width: 440
            height: 320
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
        compare(Preferences.stored(), "")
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
}
