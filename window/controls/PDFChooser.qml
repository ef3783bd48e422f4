import QtQuick
import QtQuick.Window
import Qt.labs.platform as Platform
import Quillmote.Window

// The open panel for PDF documents. Each call shows a fresh panel that lets only PDFs be
// chosen, one or several, and hands `done` the chosen files in the panel's order, or an empty
// list when the panel is cancelled. It is the desktop's own file chooser where the desktop has
// one (see FileChoosers.h), else Qt Widgets' file dialog. It opens where the last one was
// left, and a cancelled panel gives the keyboard focus back to the control that opened it.
// Place it in the window the panel belongs to.
Item {
    id: chooser

    // The panel on show, if any.
    property Platform.FileDialog panel: null

    function choosePDFs(multiple, done) {
        const opener = chooser.Window.activeFocusItem
        const shown = panelComponent.createObject(chooser, {
            fileMode: multiple ? Platform.FileDialog.OpenFiles : Platform.FileDialog.OpenFile,
            title: multiple ? qsTr("Choose PDFs") : qsTr("Replace PDF"),
            folder: folders.start(),
            parentWindow: chooser.Window.window
        })
        panel = shown
        shown.accepted.connect(() => {
            folders.remember(shown.files)
            finish(shown, done, shown.files)
        })
        shown.rejected.connect(() => {
            finish(shown, done, [])
            if (opener)
                opener.forceActiveFocus(Qt.OtherFocusReason)
        })
        shown.open()
        // Widgets' dialog takes its folder only once it exists; the desktop's choosers take
        // it as they open.
        shown.folder = folders.start()
    }

    function finish(shown, done, files) {
        if (panel === shown)
            panel = null
        shown.destroy()
        // The panel was a window of its own: the keys are this window's again.
        if (chooser.Window.window)
            chooser.Window.window.requestActivate()
        done(files)
    }

    PDFFolder {
        id: folders
    }

    Component {
        id: panelComponent
        Platform.FileDialog {
            nameFilters: [qsTr("PDF documents (*.pdf *.PDF)")]
        }
    }
}
