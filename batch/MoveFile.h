#pragma once

#include "core/FileHandle.h"

#include <QByteArray>

namespace quillmote {

// Moves a file within one file system without ever replacing a file at the destination.
// Throws FileError: fileExists when the destination is taken, the errno's code otherwise.
// The paths are the bytes the file system knows them by.
void moveWithoutReplacing(const QByteArray& from, const QByteArray& to);

// Gives the open file without a name (made with O_TMPFILE) the name `to`, never replacing a
// file there. Throws FileError as moveWithoutReplacing does.
void linkWithoutReplacing(const FileHandle& file, const QByteArray& to);

}  // namespace quillmote
