#pragma once

// A local file's path as the bytes the system knows it by. Qt decodes file names as UTF-8,
// and a name that is not valid UTF-8 does not survive a QString (its bytes become U+FFFD);
// it does survive in a QUrl, percent-encoded, which is how a drop or the open panel hands it
// over too. These keep the bytes from the command line to the open call.

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace quillmote {

// The URL of the file at the path, made absolute against the current folder. A path that
// survives a QString gives the same URL as QUrl::fromLocalFile.
QUrl urlOfLocalPath(const QByteArray& path);

// The path's bytes of a local file URL.
QByteArray localPathOf(const QUrl& url);

// Whether the bytes survive QFile::decodeName and QFile::encodeName unchanged.
bool survivesDecoding(const QByteArray& path);

}  // namespace quillmote
