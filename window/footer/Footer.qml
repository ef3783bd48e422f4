import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Quillmote.Batch
import Quillmote.Window

// The commands that fit the batch's phase, below the results, on one row where they fit. Where
// they do not (long titles in a narrow window) the default button moves to a row below, at the
// trailing end, so that no title is ever cut; "Skip All Small Files" moves to the leading end
// of that row where the first has no room for it, and the default button then to a row of its
// own where the two do not fit together.
ColumnLayout {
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

    readonly property int buttonSpacing: 8
    // Measured from the titles alone, never from the laid-out row, which depends on it.
    readonly property real leadingWidth: (cancelButton.visible ? cancelButton.implicitWidth + buttonSpacing : 0)
                                         + (skipButton.visible ? skipButton.implicitWidth + buttonSpacing : 0)
                                         + (endButton.visible ? endButton.implicitWidth + buttonSpacing : 0)
                                         + (showButton.visible ? showButton.implicitWidth + buttonSpacing : 0)
    readonly property bool offersSkipAll: problemWithNext && footer.offersSkipAllSmallFiles
    readonly property bool skipAllInFirstRow: !offersSkipAll
                                              || leadingWidth + skipAllButton.implicitWidth + buttonSpacing <= width
    readonly property real firstRowWidth: leadingWidth + (offersSkipAll ? skipAllButton.implicitWidth + buttonSpacing : 0)
    readonly property bool fitsOneRow: !problem || (skipAllInFirstRow && firstRowWidth + buttonSpacing + recoveryButton.implicitWidth <= width)
    // Whether the default button fits the second row, beside "Skip All Small Files" if that is there.
    readonly property bool recoveryInSecondRow: skipAllInFirstRow
                                                || skipAllButton.implicitWidth + 2 * buttonSpacing + recoveryButton.implicitWidth <= width

    spacing: buttonSpacing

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

    // A button of the rows, out of the accessibility tree while hidden or while the column fades.
    // It uses this file's ids, which QML resolves there but Qt 6.4's qmllint looks for only
    // inside the component.
    // qmllint disable unqualified
    component RowButton: GlassButton {
        Accessible.ignored: !visible || root.hiddenFromAccessibility
    }
    // One in each of the first two rows, as a row lays out its buttons, and Tab visits them, in
    // the order of its children.
    component SkipAllButton: RowButton {
        id: skipAll
        text: qsTr("Skip All Small Files")
        Accessible.description: qsTr("Skips this file and every later one of this batch whose copy would not be smaller, and lists them with the results")
        onClicked: root.batch.skipAllSmallFiles()

        HelpTip {
            visible: skipAll.hovered
            text: skipAll.Accessible.description
        }
    }
    // qmllint enable unqualified

    RowLayout {
        id: row
        spacing: root.buttonSpacing
        Layout.fillWidth: true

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

        RowButton {
            id: cancelButton
            objectName: "cancelButton"
            visible: root.running || root.problemWithNext
            text: qsTr("Cancel")
            onClicked: root.batch.stop()
        }
        RowButton {
            id: skipButton
            objectName: "skipButton"
            visible: root.problemWithNext
            text: qsTr("Skip File")
            onClicked: root.batch.skipFile()
        }
        SkipAllButton {
            id: skipAllButton
            objectName: "skipAllButton"
            visible: root.offersSkipAll && root.skipAllInFirstRow
        }
        RowButton {
            id: endButton
            objectName: "endButton"
            visible: root.problemLast
            text: root.footer.endTitle
            onClicked: root.batch.stop()
        }
        RowButton {
            id: showButton
            objectName: "showButton"
            visible: root.ended
            enabled: root.footer.hasCopies
            text: qsTr("Show in Folder")
            onClicked: root.batch.showInFinder()
        }

        Item {
            visible: !root.running
            Layout.fillWidth: true
        }

        RowButton {
            id: recoveryButton
            objectName: "recoveryButton"
            parent: root.fitsOneRow ? row : root.recoveryInSecondRow ? secondRow : ownRow
            visible: root.problem
            prominent: true
            text: root.footer.recoveryTitle
            onClicked: root.recover()
        }
        RowButton {
            id: clearButton
            objectName: "clearButton"
            visible: root.ended
            text: qsTr("Clear")
            onClicked: root.batch.clear()
        }
    }

    // What the first row has no room for.
    RowLayout {
        id: secondRow
        visible: !root.fitsOneRow
        spacing: root.buttonSpacing
        Layout.fillWidth: true

        SkipAllButton {
            objectName: "wrappedSkipAllButton"
            visible: root.offersSkipAll && !root.skipAllInFirstRow
        }
        Item {
            Layout.fillWidth: true
        }
    }

    // The default button when neither row above has room for it.
    RowLayout {
        id: ownRow
        visible: !root.fitsOneRow && !root.recoveryInSecondRow
        spacing: 0
        Layout.fillWidth: true

        Item {
            Layout.fillWidth: true
        }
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

    // Hidden, so that the column leaves it no room.
    PDFChooser {
        id: chooser
        objectName: "chooser"
        visible: false
    }
}
