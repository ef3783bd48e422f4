import QtQuick
import QtQuick.Controls
import Qt.labs.platform as Platform
import QtQuick.Layouts
import Quillmote.Settings

// The settings window's content: the preset for new batches, the custom preset's resolution
// and JPEG quality, and the output folder. A grouped form of two sections over the model,
// which stores every change at once; a slider's change is stored when it is let go.
Pane {
    id: view

    readonly property alias model: settings
    readonly property int margin: 20
    readonly property int sectionSpacing: 14
    readonly property int headingGap: 6
    readonly property int rowHeight: 40
    readonly property int rowPadding: 12
    readonly property int groupRadius: 8
    readonly property int labelWidth: 168
    readonly property int pickerWidth: 168
    readonly property real hairlineOpacity: 0.35
    readonly property real secondaryOpacity: 0.7
    readonly property int alertWidth: 340
    readonly property int alertPadding: 16
    readonly property real minimumDPI: 72
    readonly property real maximumDPI: 240
    readonly property real minimumJPEG: 30
    readonly property real maximumJPEG: 95

    function reload() {
        settings.reload()
    }

    implicitWidth: 440
    implicitHeight: 320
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

    component ValueText: Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignRight
        opacity: view.secondaryOpacity
    }
    // qmllint enable unqualified

    ColumnLayout {
        anchors.centerIn: parent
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
                ComboBox {
                    objectName: "qualityPicker"
                    Layout.preferredWidth: view.pickerWidth
                    model: settings.presetNames
                    currentIndex: settings.quality
                    Accessible.name: qsTr("Quality")
                    onActivated: index => settings.quality = index
                }
            }
            Separator {}
            FormRow {
                visible: settings.isCustom
                Label {
                    Layout.preferredWidth: view.labelWidth
                    text: settings.resolutionLabel
                }
                Slider {
                    objectName: "resolutionSlider"
                    Layout.fillWidth: true
                    from: view.minimumDPI
                    to: view.maximumDPI
                    value: settings.dpi
                    Accessible.name: settings.resolutionLabel
                    Accessible.description: settings.resolutionValue
                    // Writing the file per pixel of a drag would block the window: the value
                    // shows while the handle moves and is stored when it is let go, or per
                    // step of the arrow keys.
                    onMoved: pressed ? settings.showDpi(value) : settings.dpi = value
                    onPressedChanged: if (!pressed) settings.dpi = value
                }
            }
            FormRow {
                visible: !settings.isCustom
                Label {
                    text: qsTr("Resolution")
                }
                ValueText {
                    objectName: "presetResolution"
                    text: settings.presetResolution
                }
            }
            Separator {}
            FormRow {
                visible: settings.isCustom
                Label {
                    Layout.preferredWidth: view.labelWidth
                    text: settings.jpegLabel
                }
                Slider {
                    objectName: "jpegSlider"
                    Layout.fillWidth: true
                    from: view.minimumJPEG
                    to: view.maximumJPEG
                    value: settings.jpeg
                    Accessible.name: settings.jpegLabel
                    Accessible.description: settings.jpegValue
                    // Writing the file per pixel of a drag would block the window: the value
                    // shows while the handle moves and is stored when it is let go, or per
                    // step of the arrow keys.
                    onMoved: pressed ? settings.showJPEG(value) : settings.jpeg = value
                    onPressedChanged: if (!pressed) settings.jpeg = value
                }
            }
            FormRow {
                visible: !settings.isCustom
                Label {
                    text: qsTr("JPEG quality")
                }
                ValueText {
                    objectName: "presetJPEGQuality"
                    text: settings.presetJPEGQuality
                }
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
                Button {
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
            Button {
                text: qsTr("OK")
                highlighted: true
                // Qt 6.4's qmllint does not find the button roles, which DialogButtonBox takes
                // from the platform's dialog helper.
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
            }
        }
    }
}
