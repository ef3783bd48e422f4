import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmote.Batch
import Quillmote.Window

// Under a problem that a password solves: "Enter Password…", then a masked field for it.
// Return tries the password, Escape closes the field again. The field is emptied as soon as
// its text has gone to the batch; the strings Qt and its script engine made of it on the way
// are freed by them, unwiped, as nothing here can reach them.
ColumnLayout {
    id: root

    required property Batch batch
    property PasswordEntryModel entry: PasswordEntryModel { batch: root.batch }

    visible: entry.state === PasswordEntryModel.Offered || entry.asking
    spacing: 6

    function submit() {
        const typed = field.text
        field.clear()
        root.entry.submit(typed)
    }

    // The field takes the keyboard as it opens: when asked for, and when a wrong password
    // brings it back.
    onVisibleChanged: if (visible && entry.asking) field.forceActiveFocus(Qt.OtherFocusReason)
    Component.onCompleted: if (entry.asking) field.forceActiveFocus(Qt.OtherFocusReason)

    GlassButton {
        id: askButton
        objectName: "enterPasswordButton"
        visible: root.entry.state === PasswordEntryModel.Offered
        text: qsTr("Enter Password\u2026")
        onClicked: {
            root.entry.ask()
            field.forceActiveFocus(askButton.visualFocus ? Qt.TabFocusReason : Qt.OtherFocusReason)
        }
    }

    RowLayout {
        visible: root.entry.asking
        spacing: 8
        Layout.fillWidth: true

        TextField {
            id: field
            objectName: "passwordField"
            echoMode: TextInput.Password
            // Qt 6.4 gives assistive technology no name for a password field, but its
            // placeholder as its description.
            placeholderText: root.entry.fieldName
            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhHiddenText | Qt.ImhNoPredictiveText
            font.pixelSize: 13
            color: Appearance.text
            placeholderTextColor: Appearance.secondaryText
            Layout.fillWidth: true
            Accessible.name: root.entry.fieldName
            Accessible.ignored: !visible
            // Escape is the field's, not the row's "Cancel".
            Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape
            Keys.onEscapePressed: {
                field.clear()
                root.entry.cancel()
                askButton.forceActiveFocus(Qt.TabFocusReason)
            }
            onAccepted: root.submit()

            background: Rectangle {
                implicitHeight: 28
                radius: 6
                color: Appearance.glassFill
                border.width: 1
                border.color: field.activeFocus ? Appearance.prominentFill : Appearance.glassBorder
            }
        }
        GlassButton {
            objectName: "unlockButton"
            text: qsTr("Unlock")
            enabled: field.text.length > 0
            onClicked: root.submit()
        }
    }
}
