#pragma once

#include <QByteArray>

namespace quillmote {

// Moves a file within one file system without ever replacing a file at the destination.
// Throws FileError: fileExists when the destination is taken, the errno's code otherwise.
// The paths are the bytes the file system knows them by.
void moveWithoutReplacing(const QByteArray& from, const QByteArray& to);

}  // namespace quillmote
