#pragma once

// The steps of a file that read or wait on the disk, run off the main thread: preparing a
// source for the engine, and settling the copy the engine wrote. They touch nothing of the
// batch, which may be gone by the time they run.

#include "batch/Engine.h"
#include "batch/TemporaryFile.h"
#include "core/FileHandle.h"
#include "core/Problem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <stop_token>

namespace quillmote {

// What the engine opens the source by. Its path is a QString, which cannot hold a name that
// is not valid UTF-8: such a source is opened here, by its bytes, and the engine is given
// the path of that descriptor, which names the same file.
struct EngineSource {
    FileHandle handle;
    QString path;
};

// What a file needs before the engine starts, made in this order: the source's size, how the
// engine opens the source, and the temporary file the copy is written to. Throws Problem (a
// source whose size cannot be read or that cannot be opened is unreadable) or FileError.
struct PreparedFile {
    PreparedFile(const QUrl& url, const QString& folder);

    std::int64_t originalSize;
    EngineSource source;
    TemporaryFile temporary;
};

// What settling a copy needs of the batch, taken on the main thread before it is left.
struct Settling {
    Engine::CountPages countPages;
    std::int64_t pageCount = 0;
    std::int64_t originalSize = 0;
    QUrl source;
    QString folder;
    QList<QUrl> given;  // the copies of this batch so far, whose names are never reused
    std::stop_token stop;
};

// A copy kept under its final name in the output folder, by the bytes of that name.
struct SettledCopy {
    QByteArray name;
    QUrl url;
    Sizes sizes;
};

// Verifies the copy, keeps it only when it is smaller than its source, and gives it its name
// once its data is on the disk. Throws Problem (no smaller than the original), UnsavedCopy,
// FileError or Cancelled, and leaves no copy under a name then.
SettledCopy settle(const TemporaryFile& temporary, const Settling& settling);

}  // namespace quillmote
