import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmote.Batch
import Quillmote.Motion
import Quillmote.Window

// The top of the working column while a file is in work: its progress, or the problem that
// stopped the batch there.
Item {
    id: root

    required property Batch batch
    // While the dropped files fly in, the flying icon stands where the row's icon is.
    property bool receiptInFlight: false
    // What is shown.
    property BatchStatusModel status: BatchStatusModel { batch: root.batch }

    implicitHeight: Math.max(58, content.implicitHeight)

    Loader {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        sourceComponent: root.status.showsProblem ? problemView
                                                  : root.status.showsProgress ? progressView : null
    }

    // The components below use this file's ids, which QML resolves there but Qt 6.4's qmllint
    // looks for only inside the component.
    // qmllint disable unqualified
    Component {
        id: progressView

        RowLayout {
            objectName: "progressView"
            spacing: 8

            PDFPreviewImage {
                objectName: "progressIcon"
                size: 32
                opacity: root.receiptInFlight ? 0 : 1
                Layout.alignment: Qt.AlignTop
            }

            ColumnLayout {
                spacing: 6
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop

                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true

                    FileNameLabel {
                        text: root.status.currentFile
                        font.weight: Font.DemiBold
                        font.family: MonospacedDigits.family
                        Layout.fillWidth: true
                    }
                    Label {
                        objectName: "fileNumber"
                        text: root.status.fileNumber
                        color: Appearance.secondaryText
                        font.pixelSize: 13
                        font.family: MonospacedDigits.family
                        wrapMode: Text.NoWrap
                    }
                }

                // Recreated rather than animated when the page count becomes known.
                Loader {
                    objectName: "progressBar"
                    Layout.fillWidth: true
                    sourceComponent: root.status.hasFraction ? determinate : indeterminate
                }

                Label {
                    objectName: "pages"
                    text: root.status.pagesText
                    color: Appearance.secondaryText
                    font.pixelSize: 12
                    font.family: MonospacedDigits.family
                }
            }
        }
    }

    Component {
        id: determinate

        LinearProgress {
            from: 0
            to: 1
            value: root.status.fraction
            Accessible.name: root.status.label
        }
    }

    Component {
        id: indeterminate

        LinearProgress {
            indeterminate: true
            Accessible.name: root.status.label
        }
    }

    Component {
        id: problemView

        ColumnLayout {
            objectName: "problemView"
            spacing: 4
            Accessible.role: Accessible.AlertMessage
            Accessible.name: root.status.announcement

            RowLayout {
                spacing: 6
                Layout.fillWidth: true

                StatusSymbol {
                    name: "exclamationmark.triangle.fill"
                    implicitWidth: 15
                    implicitHeight: 15
                    Accessible.ignored: true
                }
                Label {
                    objectName: "problemTitle"
                    text: root.status.problemTitle
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    wrapMode: Text.NoWrap
                    Accessible.ignored: true
                }
                FileNameLabel {
                    objectName: "problemFile"
                    text: root.status.currentFile
                    color: Appearance.secondaryText
                    horizontalAlignment: Text.AlignRight
                    Layout.fillWidth: true
                    Accessible.ignored: true
                }
            }

            Label {
                objectName: "advice"
                text: root.status.advice
                color: Appearance.secondaryText
                font.pixelSize: 12
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Accessible.name: root.status.spokenAdvice
                // Read as part of the problem's own name.
                Accessible.ignored: true
            }

            Label {
                objectName: "filesAfter"
                visible: text !== ""
                text: root.status.filesAfter
                color: Appearance.secondaryText
                font.pixelSize: 12
                font.family: MonospacedDigits.family
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                // Read as part of the problem's own name.
                Accessible.ignored: true
            }

            Label {
                objectName: "hint"
                visible: text !== ""
                text: root.status.hint
                color: Appearance.secondaryText
                font.pixelSize: 12
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Accessible.name: text
                // Qt 6.4 still lists a hidden item's face.
                Accessible.ignored: !visible
            }

            PasswordEntry {
                batch: root.batch
                Layout.fillWidth: true
                Layout.topMargin: 4
            }
        }
    }
    // qmllint enable unqualified
}
