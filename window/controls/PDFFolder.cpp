/*
 * Stores the parent folder of the first chosen file and offers it as the next starting place, with
 * fallbacks if it cannot be used.
 */
#include "window/controls/PDFFolder.h"

#include "core/FileError.h"
#include "settings/Preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

namespace quillmote {

namespace {

QString firstFolder() {
    // The reported location may be empty or not exist on disk; isDir() is false for both, which
    // leads to the home folder.
    const auto documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace

QUrl PDFFolder::start() const {
    const auto stored = Preferences::string(Preferences::pdfFolderKey);
    // Checked at every call, because the stored folder may have been deleted or unmounted since.
    return QUrl::fromLocalFile(stored && QFileInfo(*stored).isDir() ? *stored : firstFolder());
}

void PDFFolder::remember(const QList<QUrl>& chosen) {
    // Only the first file counts, even if the others lie elsewhere. A URL that is not local has no
    // folder to store.
    if (chosen.isEmpty() || !chosen.constFirst().isLocalFile()) {
        return;
    }
    try {
        Preferences::write(Preferences::pdfFolderKey,
                           QFileInfo(chosen.constFirst().toLocalFile()).absolutePath());
    } catch (const FileError& error) {
        // Only the next panel's starting place is lost; it opens where this one did.
        qWarning("Could not remember the folder of the chosen PDFs: %s", qPrintable(error.reason()));
    }
}

}  // namespace quillmote
