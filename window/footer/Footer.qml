import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Quillmote.Batch
import Quillmote.Window

// The commands that fit the batch's phase, below the results.
RowLayout {
    id: root

    required property Batch batch
    // What is shown.
    property FooterModel footer: FooterModel { batch: root.batch }
    // Out of the accessibility tree, every control of the row, while the column fades out:
    // Qt lists the children of an ignored item, so each of them is ignored itself.
    property bool hiddenFromAccessibility: false
    // Whether "Clear" has keyboard focus: the window then gives it to "Choose PDFs…" when the
    // drop zone comes back.
    readonly property bool clearFocused: clearButton.activeFocus

    readonly property bool running: footer.row === FooterRow.Running
    readonly property bool problemWithNext: footer.row === FooterRow.ProblemWithNext
    readonly property bool problemLast: footer.row === FooterRow.ProblemLast
    readonly property bool ended: footer.row === FooterRow.Ended
    readonly property bool problem: problemWithNext || problemLast

    spacing: 8

    // Gives keyboard focus to the row's default button, or to its first where it has none.
    function focusDefaultButton(reason) {
        for (const button of [recoveryButton, cancelButton, endButton, showButton, clearButton]) {
            if (button.visible) {
                button.forceActiveFocus(reason)
                return
            }
        }
    }

    function recover() {
        if (footer.recoveryChoosesFile)
            chooser.choosePDFs(false, files => {
                if (files.length > 0)
                    batch.replaceFile(files[0])
            })
        else
            footer.recover()
    }

    Label {
        objectName: "presetName"
        visible: root.running
        text: root.footer.presetName
        color: Appearance.secondaryText
        font.pixelSize: 13
        elide: Text.ElideRight
        Layout.fillWidth: true
        Accessible.ignored: !visible || root.hiddenFromAccessibility
    }

    GlassButton {
        id: cancelButton
        objectName: "cancelButton"
        Accessible.ignored: !visible || root.hiddenFromAccessibility
        visible: root.running || root.problemWithNext
        text: qsTr("Cancel")
        onClicked: root.batch.stop()
    }
    GlassButton {
        objectName: "skipButton"
        Accessible.ignored: !visible || root.hiddenFromAccessibility
        visible: root.problemWithNext
        text: qsTr("Skip File")
        onClicked: root.batch.skipFile()
    }
    GlassButton {
        id: endButton
        objectName: "endButton"
        Accessible.ignored: !visible || root.hiddenFromAccessibility
        visible: root.problemLast
        text: root.footer.endTitle
        onClicked: root.batch.stop()
    }
    GlassButton {
        id: showButton
        objectName: "showButton"
        Accessible.ignored: !visible || root.hiddenFromAccessibility
        visible: root.ended
        text: qsTr("Show in Folder")
        onClicked: root.batch.showInFinder()
    }

    Item {
        visible: !root.running
        Layout.fillWidth: true
    }

    GlassButton {
        id: recoveryButton
        objectName: "recoveryButton"
        Accessible.ignored: !visible || root.hiddenFromAccessibility
        visible: root.problem
        prominent: true
        text: root.footer.recoveryTitle
        onClicked: root.recover()
    }
    GlassButton {
        id: clearButton
        objectName: "clearButton"
        Accessible.ignored: !visible || root.hiddenFromAccessibility
        visible: root.ended
        text: qsTr("Clear")
        onClicked: root.batch.clear()
    }

    Shortcut {
        sequence: "Escape"
        enabled: root.running || root.problemWithNext
        onActivated: root.batch.stop()
    }
    // The default action; a focused button takes Return itself.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.problem && KeyboardFocus.leavesReturnToDefault(root.Window.activeFocusItem)
        onActivated: root.recover()
    }

    PDFChooser {
        id: chooser
        objectName: "chooser"
    }
}
