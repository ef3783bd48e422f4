import QtQuick
import QtQuick.Controls
import Quillmote.Batch
import Quillmote.Window

// The finished copies as tiles. One copy sits alone in the middle; more fill as many columns
// of at least 150 points as fit. Below them, one row per file the batch skipped without
// asking. Each new copy is scrolled into view while the user keeps the list at its end, and
// once files were skipped the end itself, so that the list of them is in view when the
// batch ends.
Item {
    id: root

    required property Batch batch
    // The flights onto the tiles, and where they look for them.
    property ContentMotion motion: null
    property ResultLocator locator: null
    // What is listed.
    property ResultsModel results: ResultsModel {
        batch: root.batch
        motion: root.motion
    }
    property SkippedFilesModel skipped: SkippedFilesModel {
        batch: root.batch
        motion: root.motion
    }
    // Whether each new copy scrolls into view; off once the user scrolls away from the end.
    // The motion keeps it when there is one, so a new batch can reset it.
    readonly property bool followsResults: motion ? motion.followsResults : ownFollowsResults
    property bool ownFollowsResults: true

    function setFollowsResults(follows) {
        if (motion)
            motion.followsResults = follows
        else
            ownFollowsResults = follows
    }

    // Out of the accessibility tree, tiles and scroll bar, while cleared results fade out:
    // Qt lists the children of an ignored item, so each of them is ignored itself.
    property bool hiddenFromAccessibility: false

    readonly property alias view: grid
    readonly property bool single: grid.count === 1
    readonly property bool listsSkipped: skipped.count > 0
    onListsSkippedChanged: {
        if (!listsSkipped)
            grid.bottomMargin = 0
    }
    // A single tile sits in the middle of the list only where no skipped files follow it.
    readonly property bool centred: single && !listsSkipped

    readonly property int minimumColumnWidth: 150
    readonly property int rowSpacing: 12
    readonly property int columnSpacing: 8
    readonly property int endTolerance: 4

    function isAtEnd() {
        return grid.contentY + grid.height >= grid.originY + grid.contentHeight + grid.bottomMargin - endTolerance
    }

    function showLast() {
        if (!followsResults)
            return
        if (listsSkipped)
            showEnd()
        else if (grid.count > 0)
            grid.positionViewAtIndex(grid.count - 1, GridView.Contain)
    }
    function showEnd() {
        // Rows just added are laid out first, so that the end is where they end. The footer
        // is only an Item to Qt 6.4's qmllint.
        grid.footerItem.forceLayout() // qmllint disable type
        grid.bottomMargin = 0
        grid.positionViewAtEnd()
        // Where the view's top falls inside the tiles, blank space below the skipped files
        // brings it to the top of a row, so that no tile is cut in half there.
        const top = grid.contentY - grid.originY
        const tilesHeight = Math.ceil(grid.count / grid.columns) * grid.cellHeight
        if (top > 0 && top < tilesHeight) {
            const rowTop = Math.ceil(top / grid.cellHeight) * grid.cellHeight
            grid.bottomMargin = rowTop - top
            grid.contentY = grid.originY + rowTop
        }
    }
    // Scrolls the list as little as shows all of the item, a part of the list's content.
    function reveal(item) {
        const top = item.mapToItem(grid.contentItem, 0, 0).y
        const bottom = top + item.height
        if (top < grid.contentY)
            grid.contentY = top
        else if (bottom > grid.contentY + grid.height)
            grid.contentY = Math.min(bottom - grid.height, grid.originY + grid.contentHeight - grid.height)
    }

    Connections {
        target: root.skipped
        // Qt 6.4's qmllint cannot tell that Qt.callLater is a method.
        function onCountChanged() {
            Qt.callLater(root.showLast) // qmllint disable type
        }
    }

    Component.onCompleted: {
        if (locator)
            locator.viewport = grid
    }

    Connections {
        target: root.motion
        // A flight looks for its tile: the list is laid out and at its newest copy first.
        function onLocationsWanted() {
            // The first pass takes in the new copies; the columns and cell size they change
            // lay the grid out again in the second.
            grid.forceLayout()
            grid.forceLayout()
            root.showLast()
            root.motion.collectLocations()
        }
    }

    GridView {
        id: grid

        readonly property int columns: root.single ? 1 : Math.max(1, Math.floor((width + root.columnSpacing)
                                                                                / (root.minimumColumnWidth + root.columnSpacing)))
        // Whether there is more than the list shows; the last row's spacing does not count.
        readonly property bool scrolls: contentHeight - root.rowSpacing > root.height + 0.5
        // A list of tiles alone that scrolls shows whole rows only, so that no tile is ever cut
        // in half under the status row above: the height left over stays blank below the last
        // row shown. The rows of skipped files below the tiles take that height.
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: scrolls && !root.listsSkipped ? Math.max(cellHeight, Math.floor(root.height / cellHeight) * cellHeight)
                                              : root.height
        clip: true
        model: root.results
        boundsBehavior: Flickable.StopAtBounds
        interactive: scrolls
        snapMode: root.listsSkipped ? GridView.NoSnap : GridView.SnapToRow

        cellWidth: width / columns
        // Rows are as high as the tallest tile laid out so far, so that the tops line up.
        property real tallestTile: 0
        // How many copies were listed at the last change: more means a new copy to show.
        property int shownCount: 0

        cellHeight: Math.max(tallestTile, 100) + root.rowSpacing
        // A single tile sits in the vertical middle of the visible list.
        topMargin: root.centred ? Math.max(0, (height - cellHeight) / 2) : 0

        // The delegate and the footer use this file's ids, which QML resolves there but Qt
        // 6.4's qmllint looks for only inside them.
        // qmllint disable unqualified
        delegate: Item {
            id: cell

            required property int index
            required property url url
            required property string uriList
            required property string fileName
            required property string summary
            required property string mixedPages
            required property string fit
            required property string unlocked
            required property string accessibleName
            required property ResultPreview preview
            required property var landing

            width: grid.cellWidth
            height: grid.cellHeight
            // Tab reaches the skipped files after the tiles, as they are shown.
            Component.onCompleted: TabOrder.moveToEnd(grid.footerItem)

            SavedPDFTile {
                id: tile
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: root.single ? 0 : root.columnSpacing / 2
                anchors.rightMargin: root.single ? 0 : root.columnSpacing / 2
                onImplicitHeightChanged: grid.tallestTile = Math.max(grid.tallestTile, implicitHeight)
                Component.onCompleted: {
                    grid.tallestTile = Math.max(grid.tallestTile, implicitHeight)
                    if (root.locator)
                        root.locator.addIcon(cell.url, tile.icon)
                }
                Component.onDestruction: {
                    if (root.locator)
                        root.locator.removeIcon(cell.url, tile.icon)
                }
                hiddenFromAccessibility: root.hiddenFromAccessibility
                onRevealRequested: root.batch.showCopy(cell.url)
                // A tile reached with Tab scrolls into view.
                onActiveFocusChanged: {
                    if (activeFocus)
                        grid.positionViewAtIndex(cell.index, GridView.Contain)
                }
                url: cell.url
                uriList: cell.uriList
                fileName: cell.fileName
                summary: cell.summary
                mixedPages: cell.mixedPages
                fit: cell.fit
                unlocked: cell.unlocked
                accessibleName: cell.accessibleName
                preview: cell.preview
                landing: cell.landing
            }
        }

        footer: Column {
            objectName: "skippedFiles"
            width: grid.width
            visible: root.skipped.count > 0
            height: visible ? implicitHeight : 0
            topPadding: grid.count > 0 ? 4 : 0
            spacing: 2

            // A Text, as a Label tells assistive technology that it is static text whatever its role.
            Text {
                objectName: "skippedHeading"
                width: parent.width
                leftPadding: 8
                rightPadding: 8
                text: root.skipped.heading
                color: Appearance.secondaryText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
                Accessible.ignored: !parent.visible || root.hiddenFromAccessibility
            }
            Repeater {
                model: root.skipped
                delegate: SkippedFileRow {
                    id: skippedRow
                    width: parent ? parent.width : 0
                    hiddenFromAccessibility: root.hiddenFromAccessibility
                    // A row reached with Tab scrolls into view.
                    onActiveFocusChanged: {
                        if (activeFocus)
                            root.reveal(skippedRow)
                    }
                }
            }
        }
        // qmllint enable unqualified

        // Always drawn while there is more to scroll, so that a long list shows that it goes
        // on, and never when everything is in view.
        ScrollBar.vertical: ScrollBar {
            objectName: "scrollBar"
            policy: grid.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            visible: grid.scrolls
            Accessible.name: qsTr("Results")
            Accessible.ignored: !visible || root.hiddenFromAccessibility
            onPressedChanged: root.setFollowsResults(!pressed && root.isAtEnd())
        }

        // A list that shrinks, as the status above it grows at a problem, keeps its end in view.
        onHeightChanged: {
            if (root.listsSkipped)
                Qt.callLater(root.showLast) // qmllint disable type
        }
        onMovementStarted: root.setFollowsResults(false)
        onMovementEnded: root.setFollowsResults(root.isAtEnd())
        Component.onCompleted: shownCount = count
        onCountChanged: {
            // A new batch starts from an empty list and follows again.
            if (count === 0) {
                root.setFollowsResults(true)
                tallestTile = 0
            }
            // Qt 6.4's qmllint cannot tell that Qt.callLater is a method.
            if (count > shownCount)
                Qt.callLater(root.showLast) // qmllint disable type
            shownCount = count
        }
    }
}
