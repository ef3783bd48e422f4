#include "batch/DiskSteps.h"

#include "batch/CopyName.h"
#include "batch/FailureRouting.h"
#include "batch/MoveFile.h"
#include "core/Cancelled.h"
#include "core/FileError.h"
#include "core/LocalPath.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>

namespace quillmote {

namespace {

// The size in bytes of the file at the path; throws FileError when it cannot be read.
std::int64_t sizeAt(const QByteArray& path) {
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        throw FileError::fromErrno(errno);
    return static_cast<std::int64_t>(info.st_size);
}

EngineSource engineSource(const QByteArray& path) {
    if (survivesDecoding(path))
        return {FileHandle(), QFile::decodeName(path)};
    FileHandle handle(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!handle.isOpen())
        throw Problem::unreadable(QStringLiteral("cannot open it: ") + FileError::fromErrno(errno).reason());
    const QString descriptorPath = handle.descriptorPath();
    return {std::move(handle), descriptorPath};
}

// The source's size when its processing begins; a source whose size cannot be read is
// reported as unreadable, whatever the reason.
std::int64_t sourceSize(const QUrl& source) {
    try {
        return sizeAt(localPathOf(source));
    } catch (const FileError& error) {
        throw Problem::unreadable(QStringLiteral("cannot read its size: ") + error.reason());
    }
}

// A copy that cannot be read back, or that holds another number of pages than the engine
// wrote, was not saved properly.
void verifyCopy(const Engine::CountPages& countPages, const QString& copy, std::int64_t pageCount) {
    std::int64_t verifiedPages = -1;
    try {
        verifiedPages = countPages(copy);
    } catch (...) {
        throw UnsavedCopy{QStringLiteral("the copy cannot be read back: ") +
                          reasonOf(std::current_exception())};
    }
    if (verifiedPages != pageCount)
        throw UnsavedCopy{
            QStringLiteral("the copy holds %1 pages instead of %2").arg(verifiedPages).arg(pageCount)};
}

// The source's file name as the bytes the file system knows it by.
QByteArray fileNameOf(const QUrl& source) {
    const QByteArray path = localPathOf(source);
    return path.mid(path.lastIndexOf('/') + 1);
}

// Gives the flushed copy the first free name and makes that name durable; returns the
// name. A copy whose name could not be made durable is taken back, so that a failure leaves
// no copy behind.
QByteArray publish(const TemporaryFile& temporary, const Settling& settling) {
    const QByteArray stem = CopyName::stem(fileNameOf(settling.source));
    const QByteArray folder = QFile::encodeName(settling.folder);
    for (std::int64_t n = 1;; ++n) {
        const QByteArray name = CopyName::candidate(stem, n);
        const QByteArray candidate = folder + '/' + name;
        if (settling.given.contains(urlOfLocalPath(candidate)))
            continue;
        try {
            temporary.publishAs(candidate);
        } catch (const FileError& error) {
            if (error.code != FileError::Code::FileExists)
                throw;
            continue;
        }
        try {
            temporary.flushFolder();
        } catch (const FileError&) {
            temporary.removeFromFolder(name);
            throw;
        }
        return name;
    }
}

}  // namespace

PreparedFile::PreparedFile(const QUrl& url, const QString& folder)
    : originalSize(sourceSize(url)), source(engineSource(localPathOf(url))), temporary(folder) {}

SettledCopy settle(const TemporaryFile& temporary, const Settling& settling) {
    verifyCopy(settling.countPages, temporary.path(), settling.pageCount);
    const std::int64_t copySize = sizeAt(QFile::encodeName(temporary.path()));
    const Sizes sizes{settling.originalSize, copySize};
    if (copySize >= settling.originalSize)
        throw Problem::originalSmaller(sizes);
    // A copy is reported ready only once its data is on the disk; fsync waits for as long as
    // the disk takes to write the whole copy.
    temporary.flush();
    // A stop that came meanwhile leaves the copy without a name.
    if (settling.stop.stop_requested())
        throw Cancelled{};
    const QByteArray name = publish(temporary, settling);
    return {name, urlOfLocalPath(QFile::encodeName(settling.folder) + '/' + name), sizes};
}

}  // namespace quillmote
