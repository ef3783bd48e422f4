import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Quillmote.Batch
import Quillmote.Motion
import Quillmote.Window

// The content of the main window: one rounded card with the header on top and, below it,
// either the drop zone or the working column of a batch. It observes the application's one
// batch and offers the File menu's commands as shortcuts and as the card's context menu.
Item {
    id: root

    required property Batch batch
    readonly property alias content: model
    readonly property alias motion: fileMotion
    readonly property alias commands: fileCommands
    // Set where the File menu is in the desktop's global menu bar, whose items then answer
    // Ctrl+O and Ctrl+, in place of the shortcuts below.
    property bool globalMenu: false
    // Why the files of a later launch were not taken, while that holds (LaunchFiles).
    property string launchRefusal: ""

    readonly property int cornerRadius: 16

    signal settingsRequested()
    // Ctrl+Q: the application quits as closing the window would have it.
    signal quitRequested()
    // The tip that gave the launch's refusal was closed.
    signal launchRefusalDismissed()

    // "Open…": the open panel for several PDFs, then a batch with what was chosen.
    function open() {
        if (fileCommands.canOpen && !chooser.panel)
            chooser.choosePDFs(true, files => fileCommands.open(files))
    }

    function close() {
        if (root.Window.window)
            root.Window.window.close()
    }

    // Keyboard focus never rests on the card itself, which has no name to read: when the
    // focused control goes away (its footer row changed, the drop zone came back, a panel
    // closed), the phase's default button takes it (its first where it has none), with a
    // focus ring when the control before had one.
    property bool focusFromKeyboard: false

    function keepFocusOnAControl() {
        const window = root.Window.window
        if (!window || !window.active)
            return
        const item = window.activeFocusItem
        if (KeyboardFocus.isOnAControl(item)) {
            root.focusFromKeyboard = item.visualFocus === true
            return
        }
        const reason = root.focusFromKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason
        if (dropZone.visible)
            dropZone.focusChoose(reason)
        else if (workingColumn.item)
            workingColumn.item.focusFooter(reason)
    }

    // Once the change that moved focus, or hid the control that had it, has settled.
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            Qt.callLater(root.keepFocusOnAControl) // qmllint disable type
        }
    }
    // An item keeps its focus while hidden: the footer's rows hide the buttons they replace.
    Connections {
        target: root.Window.activeFocusItem
        function onVisibleChanged() {
            Qt.callLater(root.keepFocusOnAControl) // qmllint disable type
        }
    }
    Connections {
        target: model
        function onLayoutChanged() {
            Qt.callLater(root.keepFocusOnAControl) // qmllint disable type
        }
    }

    implicitWidth: 440
    implicitHeight: 404

    // Files flying into the card and onto their tiles, and cleared results fading out. It
    // follows the batch; the models and views below read it.
    ContentMotion {
        id: fileMotion
        batch: root.batch
        locator: resultLocator
        dropSize: Qt.size(dropZone.width, dropZone.height)
        reduceMotion: ReduceMotion.enabled
    }

    ContentModel {
        id: model
        batch: root.batch
        motion: fileMotion
    }

    ResultLocator {
        id: resultLocator
        overlay: flightOverlay
    }

    // While copies fly or wait to, their tiles are looked up again at every frame, once its
    // items are laid out: whatever moves a tile's icon (a scroll, the grid's own layout, the
    // list moving inside the column as the status row goes), its flight heads for where the
    // icon is now, and lands at once when the icon leaves the list's view. Only frames that
    // come anyway do this, and once each.
    Connections {
        target: fileMotion.hasLandings ? root.Window.window : null
        function onAfterAnimating() {
            fileMotion.collectLocations()
        }
    }

    // Each frame of a fade reads its opacities from the motion's clock; none while nothing fades.
    FrameAnimation {
        running: fileMotion.departing
        onTriggered: fileMotion.showFadeFrame()
    }

    // Speaks each problem as the batch stops at it, once the motion has ended the files'
    // flight into the card.
    ProblemAnnouncer {
        motion: fileMotion
    }

    FileCommands {
        id: fileCommands
        batch: root.batch
        globalMenu: root.globalMenu
    }

    PDFChooser {
        id: chooser
        objectName: "chooser"
    }

    // Opaque, so that no window behind shows through, with a rim that stands out from a
    // light desktop.
    Rectangle {
        id: card
        anchors.fill: parent
        radius: root.cornerRadius
        color: Appearance.windowBackground
        border.width: 1
        border.color: Appearance.cardBorder
    }

    BackgroundPace {
        id: backgroundPace
        batch: root.batch
    }

    CardBackground {
        objectName: "cardBackground"
        anchors.fill: card
        radius: card.radius
        speed: backgroundPace.speed
        idle: backgroundPace.idle
        dark: Appearance.dark
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: eventPoint => cardMenu.popup()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Header {
            Layout.fillWidth: true
            Layout.preferredHeight: 52
            title: model.title
            onCloseRequested: root.close()
            onSettingsRequested: root.settingsRequested()
        }

        Item {
            id: mainArea
            Layout.fillWidth: true
            Layout.fillHeight: true

            DropZone {
                id: dropZone
                objectName: "dropZone"
                anchors.fill: parent
                anchors.margins: 16
                visible: model.showsDropZone
                opacity: fileMotion.dropOpacity
                content: model
                choosing: chooser.panel !== null
                onChooseRequested: chooser.choosePDFs(true, files => model.choose(files))
            }

            Loader {
                id: workingColumn
                objectName: "workingColumn"
                anchors.fill: parent
                anchors.margins: 16
                active: model.showsWorkingColumn
                enabled: !model.departing
                opacity: model.departing ? fileMotion.departureOpacity : 1
                // Where the column's divider over the footer is, for the tips above it.
                property real dividerY: height
                // It only holds the column: what it holds is listed in its place, but for
                // the fade of cleared results, when the list and the footer leave the tree.
                Accessible.ignored: true
                // The column below uses this file's ids, which QML resolves there but Qt 6.4's qmllint
                // looks for only inside its component.
                // qmllint disable unqualified
                sourceComponent: ColumnLayout {
                    spacing: 12

                    function focusFooter(reason) {
                        footer.focusDefaultButton(reason)
                    }

                    Loader {
                        Layout.fillWidth: true
                        Layout.minimumHeight: 58
                        Layout.preferredHeight: Math.max(58, implicitHeight)
                        active: model.showsStatus
                        visible: active
                        sourceComponent: BatchStatus {
                            batch: root.batch
                            receiptInFlight: fileMotion.receiptInFlight
                        }
                    }

                    ResultList {
                        objectName: "resultList"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.bottomMargin: root.tipsRoom
                        // Finished copies a drop cleared fade out here, under the new batch.
                        opacity: model.resultsDeparting ? fileMotion.departureOpacity : 1
                        enabled: !model.resultsDeparting
                        hiddenFromAccessibility: model.departing || model.resultsDeparting
                        batch: root.batch
                        motion: fileMotion
                        locator: resultLocator
                    }

                    Rectangle {
                        id: divider
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: Appearance.separator
                    }
                    Binding {
                        target: workingColumn
                        property: "dividerY"
                        value: divider.y
                    }

                    Footer {
                        id: footer
                        Layout.fillWidth: true
                        hiddenFromAccessibility: model.departing
                        batch: root.batch
                        // The footer tells whether its "Clear" button has keyboard focus.
                        Binding {
                            target: model
                            property: "clearFocused"
                            value: footer.clearFocused
                        }
                    }
                }
                // qmllint enable unqualified
            }

            // The icons in flight, over the drop zone and the working column, whose top-left
            // corner is its origin. They are cut only at the card's edge: a copy's 56-point
            // icon leaves the progress row reaching beyond the area's top and leading edges, and
            // files dropped on the header fly in from there.
            Item {
                objectName: "flightClip"
                anchors.fill: parent
                anchors.topMargin: -mainArea.y
                clip: true
                Accessible.ignored: true

                Item {
                    id: flightOverlay
                    objectName: "flightOverlay"
                    x: 16
                    y: mainArea.y + 16
                    width: mainArea.width - 32
                    height: mainArea.height - 32
                    Accessible.ignored: true

                    Repeater {
                        // Nor a list of objects.
                        model: fileMotion.flights // qmllint disable type
                        // qmllint disable unqualified
                        delegate: FlyingPDF {
                            required property Flight modelData
                            anchors.fill: parent
                            flight: modelData
                        }
                        // qmllint enable unqualified
                    }
                }
            }
        }
    }

    // Files may be dropped anywhere on the card, header included: on the idle drop zone they
    // start a batch, on a batch at work they join it, over finished copies they clear them
    // for a new batch. A batch that takes no files now refuses the drag and says why.
    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onContainsDragChanged: model.isDropTarget = containsDrag && model.showsDropZone
        // Copy, never move: a file manager would delete the source after a move. A refused
        // drag is not taken in, so it neither lights the zone nor is told of a copy.
        onEntered: drag => {
            if (model.enterDrag(drag.urls, drag.supportedActions))
                drag.accept(Qt.CopyAction)
            else
                drag.accepted = false
        }
        // The source hears the action of each position's answer, which Qt Quick takes from
        // the move events alone: the entry's answer never reaches the source, so every move
        // must say copy too, or a source that proposed a move is told to move.
        onPositionChanged: drag => drag.accept(Qt.CopyAction)
        onDropped: drop => {
            const point = mapToItem(dropZone, drop.x, drop.y)
            if (model.takesDrag(drop.supportedActions) && model.drop(drop.urls, point))
                drop.accept(Qt.CopyAction)
            else
                drop.accepted = false
        }
    }

    SaveFailureAlert {
        batch: root.batch
    }

    // Where the tips stand: just above the divider over the footer, or above the bottom of the
    // idle drop zone. While they show, the results list leaves them room, so that no tile's
    // last line is hidden under one.
    readonly property real tipsBottom: (workingColumn.item ? mainArea.y + workingColumn.y + workingColumn.dividerY
                                                           : root.height - 56) - tipGap
    readonly property int tipGap: 6
    readonly property real tipsRoom: (refusalTip.visible ? refusalTip.height + tipGap : 0)
                                     + (notShownTip.visible ? notShownTip.height + tipGap : 0)

    // Why dropped or handed over files were not taken.
    HelpTip {
        id: refusalTip
        objectName: "refusalTip"
        parent: root
        x: Math.round((root.width - width) / 2)
        y: root.tipsBottom - height
        delay: 0
        text: model.refusal !== "" ? model.refusal : root.launchRefusal
        visible: text !== ""
        onClosed: {
            model.dismissRefusal()
            root.launchRefusalDismissed()
        }
    }

    // "Show in Folder" with no file manager and no way to open the folder: where the copies are.
    HelpTip {
        id: notShownTip
        objectName: "copiesNotShownTip"
        parent: root
        x: Math.round((root.width - width) / 2)
        y: root.tipsBottom - height - (refusalTip.visible ? refusalTip.height + root.tipGap : 0)
        delay: 0
        timeout: 8000
    }

    Connections {
        target: root.batch
        function onCopiesNotShown(folder) {
            notShownTip.text = qsTr("No file manager could show the copies. They are in “%1”.").arg(folder)
            notShownTip.open()
        }
    }

    CardMenu {
        id: cardMenu
        objectName: "cardMenu"
        commands: fileCommands
        openShortcut: openShortcut.nativeText
        settingsShortcut: settingsShortcut.nativeText
        onOpenRequested: root.open()
        onSettingsRequested: root.settingsRequested()
    }

    Shortcut {
        id: openShortcut
        objectName: "openShortcut"
        // Qt 6.4's qmllint does not know the enumerations of value types such as StandardKey.
        sequence: StandardKey.Open // qmllint disable unqualified
        enabled: fileCommands.windowShortcuts && fileCommands.canOpen && !chooser.panel
        onActivated: root.open()
    }

    Shortcut {
        sequences: ["Menu", "Shift+F10"]
        onActivated: cardMenu.popup(root.width / 2, 52)
    }

    Shortcut {
        id: settingsShortcut
        objectName: "settingsShortcut"
        sequence: "Ctrl+,"
        enabled: fileCommands.windowShortcuts
        onActivated: root.settingsRequested()
    }

    // As the close button does.
    Shortcut {
        objectName: "closeShortcut"
        sequence: "Ctrl+W"
        onActivated: root.close()
    }

    Shortcut {
        objectName: "quitShortcut"
        sequence: "Ctrl+Q"
        onActivated: root.quitRequested()
    }
}
