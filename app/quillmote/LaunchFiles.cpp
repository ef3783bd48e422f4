#include "app/quillmote/LaunchFiles.h"

#include "window/DropFilter.h"

#include <QDir>
#include <QRegularExpression>

namespace quillmote {

namespace {

// "scheme://…": a URL as a launcher passes it. A single letter before the colon is no scheme
// here, nor is a path that merely contains a colon.
bool isUrl(const QString& argument) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(argument).hasMatch() &&
           (argument.startsWith(QStringLiteral("file:")) || argument.contains(QStringLiteral("://")));
}

}  // namespace

QList<QUrl> launchedFiles(const QStringList& arguments, const QString& workingFolder) {
    QList<QUrl> files;
    const QDir folder(workingFolder);
    for (const QString& argument : arguments) {
        if (isUrl(argument)) {
            files.append(QUrl::fromEncoded(argument.toUtf8()));
        } else {
            files.append(QUrl::fromLocalFile(QDir::cleanPath(folder.absoluteFilePath(argument))));
        }
    }
    return files;
}

QString launchRefusal(const Batch& batch) {
    if (batch.canStart()) {
        return {};
    }
    if (batch.hasSaveFailure()) {
        return QStringLiteral(
            "Quillmote could not save a copy. Deal with that first, then open the files again.");
    }
    if (batch.phase().isProblem()) {
        return QStringLiteral(
            "Quillmote is waiting for you to decide about a file. Open these again after that.");
    }
    if (batch.phase().isFinished()) {
        return QStringLiteral("Clear the finished copies first, then open the files again.");
    }
    return QStringLiteral(
        "Quillmote is still working on other files. Open these again once it has finished.");
}

LaunchFiles::LaunchFiles(Batch& batch, QObject* parent) : QObject(parent), batch_(batch) {
    // A refusal stands for the moment it was made: once the batch can take files again it
    // has nothing left to say.
    connect(&batch_, &Batch::canStartChanged, this, [this] {
        if (batch_.canStart()) {
            dismiss();
        }
    });
}

void LaunchFiles::open(const QList<QUrl>& files) {
    const QList<QUrl> kept = droppedFiles(files);
    if (kept.isEmpty()) {
        return;
    }
    const QString refusal = launchRefusal(batch_);
    setRefusal(refusal);
    if (refusal.isEmpty()) {
        batch_.start(kept);
    }
}

void LaunchFiles::dismiss() {
    setRefusal({});
}

void LaunchFiles::setRefusal(const QString& refusal) {
    if (refusal_ != refusal) {
        refusal_ = refusal;
        emit refusalChanged();
    }
}

}  // namespace quillmote
