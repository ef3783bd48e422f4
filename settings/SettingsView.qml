import QtQuick
import QtQuick.Controls
import Qt.labs.platform as Platform
import QtQuick.Layouts
import Quillmote.Settings

// The settings window's content: the preset for new batches or "Fit under" and its size, the
// custom preset's resolution and JPEG quality, whether copies keep their text and whether
// they keep pages as they are where that is smaller, and the output folder. A grouped form
// of two sections over the model, which stores every change at once; a slider's change is
// stored when it is let go, and a size each time the field holds one.
Pane {
    id: view

    readonly property alias model: settings
    // Whether a popup of the view is on show, which Escape closes before the window.
    readonly property bool showsPopup: picker.popup.visible || alert.visible
    readonly property int margin: 20
    readonly property int sectionSpacing: 14
    readonly property int headingGap: 6
    readonly property int rowHeight: 40
    readonly property int rowPadding: 12
    readonly property int captionPadding: 6
    readonly property int groupRadius: 8
    readonly property int labelWidth: 168
    readonly property int pickerWidth: 168
    readonly property real hairlineOpacity: 0.35
    readonly property real secondaryOpacity: 0.7
    readonly property int alertWidth: 340
    readonly property int alertPadding: 16

    function reload() {
        settings.reload()
    }

    implicitWidth: 440
    implicitHeight: 364
    padding: 0

    SettingsModel {
        id: settings
    }

    // The components below use this file's ids, which QML resolves there but Qt 6.4's qmllint
    // looks for only inside the component.
    // qmllint disable unqualified
    component SectionHeading: Label {
        font.bold: true
        font.pixelSize: Math.round(view.font.pixelSize * 0.92)
        opacity: view.secondaryOpacity
        leftPadding: view.rowPadding
        bottomPadding: view.headingGap
    }

    component Group: Rectangle {
        default property alias rows: rowColumn.data

        Layout.fillWidth: true
        implicitHeight: rowColumn.implicitHeight
        radius: view.groupRadius
        color: view.palette.base
        border.width: 1
        border.color: Qt.rgba(view.palette.mid.r, view.palette.mid.g, view.palette.mid.b, view.hairlineOpacity)

        ColumnLayout {
            id: rowColumn
            anchors.fill: parent
            spacing: 0
        }
    }

    component Separator: Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: view.rowPadding
        implicitHeight: 1
        color: view.palette.mid
        opacity: view.hairlineOpacity
    }

    component FormRow: RowLayout {
        Layout.fillWidth: true
        Layout.preferredHeight: view.rowHeight
        Layout.leftMargin: view.rowPadding
        Layout.rightMargin: view.rowPadding
        spacing: 10
    }

    // A slider of whole numbers: the arrows move it by one, Page Up and Page Down by ten,
    // Home and End to its ends. `chosen` hands on each value the keys choose.
    component WholeSlider: Slider {
        id: slider
        signal chosen(real value)
        stepSize: 1
        snapMode: Slider.SnapAlways
        Accessible.ignored: !visible
        Keys.onPressed: event => {
            let next
            switch (event.key) {
            case Qt.Key_Right:
            case Qt.Key_Up:
                next = Math.floor(slider.value) + 1
                break
            case Qt.Key_Left:
            case Qt.Key_Down:
                next = Math.ceil(slider.value) - 1
                break
            case Qt.Key_PageUp:
                next = Math.floor(slider.value) + 10
                break
            case Qt.Key_PageDown:
                next = Math.ceil(slider.value) - 10
                break
            case Qt.Key_Home:
                next = slider.from
                break
            case Qt.Key_End:
                next = slider.to
                break
            default:
                return
            }
            event.accepted = true
            slider.chosen(Math.min(slider.to, Math.max(slider.from, next)))
        }
    }

    // A label of a row, which a hidden row hides from assistive technology too.
    component RowLabel: Label {
        Accessible.ignored: !visible
    }

    component ValueText: RowLabel {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignRight
        opacity: view.secondaryOpacity
    }

    // A switch beside its title and, below the title, what it does, whole on as many lines as
    // the language needs. `key` names the switch and its explanation; `toggled` hands on each
    // state the user chooses.
    component SwitchRow: FormRow {
        id: switchRow
        required property string key
        required property string title
        required property string explanation
        required property bool checked
        signal toggled(bool on)

        Layout.preferredHeight: switchColumn.implicitHeight + 2 * view.captionPadding
        ColumnLayout {
            id: switchColumn
            Layout.fillWidth: true
            spacing: 0
            Label {
                text: switchRow.title
            }
            Label {
                objectName: switchRow.key + "Explanation"
                Layout.fillWidth: true
                text: switchRow.explanation
                font.pixelSize: Math.round(view.font.pixelSize * 0.85)
                opacity: view.secondaryOpacity
                wrapMode: Text.WordWrap
            }
        }
        PillSwitch {
            objectName: switchRow.key + "Switch"
            checked: switchRow.checked
            Accessible.name: switchRow.title
            Accessible.description: switchRow.explanation
            onToggled: switchRow.toggled(checked)
        }
    }
    // qmllint enable unqualified

    ColumnLayout {
        anchors.top: parent.top
        anchors.topMargin: view.margin
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 2 * view.margin
        spacing: 0

        SectionHeading {
            text: qsTr("Compression")
        }
        Group {
            FormRow {
                Label {
                    Layout.fillWidth: true
                    text: qsTr("Quality")
                }
                PillComboBox {
                    id: picker
                    objectName: "qualityPicker"
                    Layout.preferredWidth: view.pickerWidth
                    model: settings.choiceNames
                    currentIndex: settings.choice
                    Accessible.name: qsTr("Quality")
                    onActivated: index => settings.choice = index
                }
            }
            Separator {}
            // "Fit under" takes the place of the resolution and JPEG quality rows: the size,
            // and below it what is wrong with it or what the size does.
            FormRow {
                visible: settings.fitUnder
                RowLabel {
                    Layout.fillWidth: true
                    text: qsTr("Size")
                }
                TextField {
                    objectName: "targetSizeField"
                    Layout.preferredWidth: view.pickerWidth
                    text: settings.targetSizeInput
                    placeholderText: qsTr("such as 5 MB")
                    horizontalAlignment: TextInput.AlignRight
                    inputMethodHints: Qt.ImhNoPredictiveText
                    Accessible.ignored: !visible
                    Accessible.name: qsTr("Fit under size")
                    Accessible.description: sizeCaption.text
                    onTextEdited: settings.targetSizeInput = text
                }
            }
            Separator {
                visible: settings.fitUnder
            }
            FormRow {
                visible: settings.fitUnder
                Layout.preferredHeight: Math.max(view.rowHeight, sizeCaption.implicitHeight + 2 * view.captionPadding)
                RowLabel {
                    id: sizeCaption
                    objectName: "targetSizeCaption"
                    Layout.fillWidth: true
                    text: settings.targetSizeProblem !== ""
                          ? settings.targetSizeProblem
                          : qsTr("Each copy gets the highest resolution and quality that fit.")
                    font.pixelSize: Math.round(view.font.pixelSize * 0.85)
                    font.bold: settings.targetSizeProblem !== ""
                    opacity: settings.targetSizeProblem !== "" ? 1 : view.secondaryOpacity
                    wrapMode: Text.WordWrap
                }
            }
            FormRow {
                visible: settings.isCustom && !settings.fitUnder
                RowLabel {
                    Layout.preferredWidth: view.labelWidth
                    text: settings.resolutionLabel
                }
                WholeSlider {
                    objectName: "resolutionSlider"
                    Layout.fillWidth: true
                    from: settings.minimumDPI
                    to: settings.maximumDPI
                    value: settings.dpi
                    Accessible.name: settings.resolutionLabel
                    Accessible.description: settings.resolutionValue
                    // Writing the file per pixel of a drag would block the window: the value
                    // shows while the handle moves and is stored when it is let go, or per
                    // step of the keys.
                    onMoved: if (pressed) settings.showDpi(value)
                    onPressedChanged: if (!pressed) settings.dpi = value
                    onChosen: chosen => settings.dpi = chosen
                }
            }
            FormRow {
                visible: !settings.isCustom && !settings.fitUnder
                RowLabel {
                    text: qsTr("Resolution")
                }
                ValueText {
                    objectName: "presetResolution"
                    text: settings.presetResolution
                }
            }
            Separator {
                visible: !settings.fitUnder
            }
            FormRow {
                visible: settings.isCustom && !settings.fitUnder
                RowLabel {
                    Layout.preferredWidth: view.labelWidth
                    text: settings.jpegLabel
                }
                WholeSlider {
                    objectName: "jpegSlider"
                    Layout.fillWidth: true
                    from: settings.minimumJPEG
                    to: settings.maximumJPEG
                    value: settings.jpeg
                    Accessible.name: settings.jpegLabel
                    Accessible.description: settings.jpegValue
                    // As for the resolution above.
                    onMoved: if (pressed) settings.showJPEG(value)
                    onPressedChanged: if (!pressed) settings.jpeg = value
                    onChosen: chosen => settings.jpeg = chosen
                }
            }
            FormRow {
                visible: !settings.isCustom && !settings.fitUnder
                RowLabel {
                    text: qsTr("JPEG quality")
                }
                ValueText {
                    objectName: "presetJPEGQuality"
                    text: settings.presetJPEGQuality
                }
            }
            Separator {}
            SwitchRow {
                key: "keepText"
                title: qsTr("Keep text and links")
                explanation: qsTr("Copies keep the original’s text, hidden text included.")
                checked: settings.keepText
                onToggled: on => settings.keepText = on
            }
            Separator {}
            SwitchRow {
                key: "mixedPages"
                title: qsTr("Pictures only where smaller")
                explanation: qsTr("Other pages keep their text, drawings, forms and links.")
                checked: settings.mixedPages
                onToggled: on => settings.mixedPages = on
            }
        }

        Item {
            implicitHeight: view.sectionSpacing
        }

        SectionHeading {
            text: qsTr("Output")
        }
        Group {
            FormRow {
                Label {
                    text: qsTr("Save to")
                }
                ValueText {
                    objectName: "folderName"
                    text: settings.folder
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    wrapMode: Text.NoWrap
                }
                PillButton {
                    id: chooseFolderButton
                    objectName: "chooseFolder"
                    text: qsTr("Choose…")
                    Accessible.name: qsTr("Choose output folder")
                    onClicked: {
                        folderDialog.currentFolder = settings.folderLocation
                        folderDialog.open()
                        // Widgets' dialog takes its folder only once it exists; the
                        // desktop's choosers take it as they open.
                        folderDialog.currentFolder = settings.folderLocation
                    }
                }
            }
        }
    }

    // The desktop's own folder chooser where it has one, else Qt Widgets' folder dialog; it
    // opens in the output folder, and when cancelled hands the focus back to "Choose…".
    Platform.FolderDialog {
        id: folderDialog
        objectName: "folderDialog"
        title: qsTr("Choose Output Folder")
        options: Platform.FolderDialog.ShowDirsOnly
        parentWindow: view.Window.window
        onAccepted: {
            view.Window.window.requestActivate()
            settings.chooseFolder(folder)
        }
        onRejected: {
            // The chooser was a window of its own: the keys are this window's again.
            view.Window.window.requestActivate()
            chooseFolderButton.forceActiveFocus(Qt.OtherFocusReason)
        }
    }

    Dialog {
        id: alert
        objectName: "folderAlert"
        anchors.centerIn: Overlay.overlay
        width: view.alertWidth
        modal: true
        focus: true
        padding: view.alertPadding
        topPadding: view.headingGap
        visible: settings.failed
        title: qsTr("Couldn’t Save Folder Access")
        onClosed: settings.failed = false

        background: Rectangle {
            radius: view.groupRadius
            color: view.palette.window
            border.width: 1
            border.color: view.palette.mid
        }

        header: Label {
            text: alert.title
            font.bold: true
            elide: Text.ElideRight
            padding: view.alertPadding
            bottomPadding: 0
        }

        contentHeight: message.implicitHeight

        Label {
            id: message
            width: alert.availableWidth
            text: qsTr("Choose the folder again, or choose a different one.")
            wrapMode: Text.WordWrap
            focus: true
            Keys.onReturnPressed: alert.accept()
            Keys.onEnterPressed: alert.accept()
        }

        footer: DialogButtonBox {
            padding: view.alertPadding
            topPadding: 0
            PillButton {
                text: qsTr("OK")
                highlighted: true
                // Qt 6.4's qmllint does not find the button roles, which DialogButtonBox takes
                // from the platform's dialog helper.
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
            }
        }
    }
}
