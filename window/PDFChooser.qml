import QtQuick
import QtQuick.Dialogs

// The open panel for PDF documents. Each call shows a fresh panel that lets only PDFs be
// chosen, one or several, and hands `done` the chosen files in the panel's order, or an empty
// list when the panel is cancelled. Place it in the window the panel belongs to.
Item {
    id: chooser

    // The panel on show, if any.
    property FileDialog panel: null

    function choosePDFs(multiple, done) {
        const shown = panelComponent.createObject(chooser, {
            fileMode: multiple ? FileDialog.OpenFiles : FileDialog.OpenFile
        })
        panel = shown
        shown.accepted.connect(() => finish(shown, done, shown.selectedFiles))
        shown.rejected.connect(() => finish(shown, done, []))
        shown.open()
    }

    function finish(shown, done, files) {
        if (panel === shown)
            panel = null
        shown.destroy()
        done(files)
    }

    Component {
        id: panelComponent
        FileDialog {
            nameFilters: [qsTr("PDF documents (*.pdf *.PDF)")]
        }
    }
}
