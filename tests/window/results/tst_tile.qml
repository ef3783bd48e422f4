import QtQuick
import QtTest
import Quillmote.Window

// A result tile: its hint for assistive technology, that a drag hands over a file, how it
// shows a long name, and its menu from the keyboard.
Item {
    id: top
    width: 160
    height: 160

    SavedPDFTile {
        id: tile
        width: 160
        url: "file:///out/Quarterly%20report-small.pdf"
        uriList: "file:///out/Quarterly%20report-small.pdf\r\n"
        fileName: "Quarterly report with an extraordinarily long name for two lines-small.pdf"
        summary: "2 MB \u2192 1 MB"
        mixedPages: ""
        fit: ""
        accessibleName: fileName + ", 1 MB, original 2 MB, Ready"
        preview: null
    }

    SignalSpy {
        id: revealed
        target: tile
        signalName: "revealRequested"
    }

    TestCase {
        name: "SavedPDFTile"
        when: windowShown

        // What it reads for a real copy, and what a drag of one offers, the results list's
        // tests check over a batch.
        function test_accessibleLabelAndHint() {
            compare(tile.Accessible.role, Accessible.ListItem)
            compare(tile.Accessible.description, "Drag into another app to attach this PDF, or use Show in Folder")
        }

        function test_dragOffersTheCopyAsAFile() {
            compare(tile.Drag.dragType, Drag.Automatic)
            compare(JSON.stringify(tile.Drag.mimeData), JSON.stringify({ "text/uri-list": tile.uriList }))
        }

        function test_hoveringShowsTheWholeName() {
            const tip = findChild(tile, "tip")
            mouseMove(tile, tile.width / 2, 20)
            tryCompare(tip, "visible", true)
            compare(tip.text, tile.fileName)
            mouseMove(top, 0, 0)
        }

        // A mixed copy says what it did with its pages under its sizes, in the tile's width;
        // a copy of pictures shows no such line and keeps its height.
        function test_mixedPagesLine() {
            const line = findChild(tile, "mixedPages")
            verify(!line.visible)
            const plainHeight = tile.implicitHeight
            tile.mixedPages = "112 of 117 pages as pictures"
            verify(line.visible)
            verify(!line.truncated)
            verify(line.lineCount <= 2)
            // The column lays its rows out on the next polish.
            tryVerify(() => tile.implicitHeight > plainHeight)
            tile.mixedPages = ""
            tryCompare(tile, "implicitHeight", plainHeight)
        }

        // A copy fitted under a size says what it was made at, or that it could not fit,
        // whole in the tile's width.
        function test_fitLine_data() {
            return [
                { tag: "fits", text: "Made at 110 dpi, quality 60%" },
                { tag: "cannot fit", text: "Could not fit under 2 MB: the smallest readable copy is 2.6 MB" },
            ]
        }
        function test_fitLine(data) {
            const line = findChild(tile, "fit")
            verify(!line.visible)
            const plainHeight = tile.implicitHeight
            tile.fit = data.text
            verify(line.visible)
            verify(!line.truncated)
            tryVerify(() => tile.implicitHeight > plainHeight)
            tile.fit = ""
            tryCompare(tile, "implicitHeight", plainHeight)
        }

        function test_nameTakesAtMostTwoLinesCutInTheMiddle() {
            const name = findChild(tile, "name")
            verify(name.lineCount <= 2)
            verify(name.text.indexOf("\u2026") > 0)
            verify(name.text.endsWith("-small.pdf"))
            verify(name.text.startsWith("Quarterly"))
        }
    
        function test_menuFromTheKeyboard_data() {
            return [
                { tag: "menu key", key: Qt.Key_Menu, modifiers: Qt.NoModifier },
                { tag: "Shift+F10", key: Qt.Key_F10, modifiers: Qt.ShiftModifier },
            ]
        }
        function test_menuFromTheKeyboard(data) {
            verify(tile.activeFocusOnTab, "Tab stops at the tile")
            tile.forceActiveFocus(Qt.TabFocusReason)
            const menu = findChild(tile, "tileMenu")
            keyClick(data.key, data.modifiers)
            tryCompare(menu, "opened", true)
            const titles = []
            for (let i = 0; i < menu.count; ++i)
                titles.push(menu.itemAt(i).text)
            compare(titles, ["Open", "Show in Folder", "Copy"])
            revealed.clear()
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryCompare(menu, "visible", false)
            compare(revealed.count, 1)
            tryVerify(() => tile.activeFocus, 1000, "the focus goes back to the tile")
        }
    }
}
