#include "app/quillmote/LaunchFiles.h"

#include "core/LocalPath.h"
#include "settings/BatchSettings.h"
#include "texts/RefusedFiles.h"
#include "window/rules/DropFilter.h"

#include <QFile>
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

// A URL typed in a shell may hold its bytes as they are: QUrl would take one that is not
// UTF-8 for U+FFFD, percent-encoded it keeps it. What is already encoded stays as it is.
QByteArray withBytesEncoded(const QByteArray& url) {
    QByteArray encoded;
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > ' ' && byte < 0x7f) {
            encoded += c;
        } else {
            encoded += '%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
        }
    }
    return encoded;
}

}  // namespace

QList<QUrl> launchedFiles(const QList<QByteArray>& arguments, const QByteArray& workingFolder) {
    QList<QUrl> files;
    for (const QByteArray& argument : arguments) {
        if (isUrl(QFile::decodeName(argument))) {
            files.append(QUrl::fromEncoded(withBytesEncoded(argument)));
        } else {
            const QByteArray path = argument.startsWith('/') ? argument : workingFolder + '/' + argument;
            files.append(urlOfLocalPath(path).adjusted(QUrl::NormalizePathSegments));
        }
    }
    return files;
}

QList<QByteArray> positionalBytes(const QStringList& positional, const QList<QByteArray>& arguments) {
    QList<QByteArray> bytes;
    qsizetype next = 0;
    for (const QString& wanted : positional) {
        while (next < arguments.size() && QFile::decodeName(arguments[next]) != wanted) {
            ++next;
        }
        if (next == arguments.size()) {
            break;
        }
        bytes.append(arguments[next++]);
    }
    return bytes;
}

LaunchFiles::LaunchFiles(Batch& batch, QObject* parent) : QObject(parent), batch_(batch) {
    // A refusal on show keeps up with the batch: once it takes files again there is nothing
    // left to say. Whether it does changes only with its phase or its save failure, so these
    // two changes cover it.
    const auto follow = [this] {
        if (!refusal_.isEmpty()) {
            setRefusal(texts::refusedFiles(batch_.phase(), batch_.hasSaveFailure()));
        }
    };
    connect(&batch_, &Batch::phaseChanged, this, follow);
    connect(&batch_, &Batch::saveFailureChanged, this, follow);
}

void LaunchFiles::open(const QList<QUrl>& files) {
    const QList<QUrl> kept = droppedFiles(files);
    if (kept.isEmpty()) {
        return;
    }
    setRefusal(texts::refusedFiles(batch_.phase(), batch_.hasSaveFailure()));
    batch_.take(kept, BatchSettings::stored());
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
