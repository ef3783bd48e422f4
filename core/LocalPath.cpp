/*
 * Converts between path bytes and file URLs, going through QString only when the bytes come back
 * unchanged.
 */
#include "core/LocalPath.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace quillmote {

bool survivesDecoding(const QByteArray& path) {
    return QFile::encodeName(QFile::decodeName(path)) == path;
}

QUrl urlOfLocalPath(const QByteArray& path) {
    if (survivesDecoding(path))
        return QUrl::fromLocalFile(QFileInfo(QFile::decodeName(path)).absoluteFilePath());
    // The current folder's own name may not survive a QString either.
    const QByteArray absolute =
        path.startsWith('/') ? path : QByteArray(std::filesystem::current_path().c_str()) + '/' + path;
    // The slash is left unencoded so that it still separates folders, while a byte such as 0xFF
    // becomes %FF.
    return QUrl::fromEncoded("file://" + absolute.toPercentEncoding("/"), QUrl::StrictMode);
}

QByteArray localPathOf(const QUrl& url) {
    // FullyEncoded keeps the path ASCII, so toLatin1 loses nothing before the escapes become bytes
    // again.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

}  // namespace quillmote
