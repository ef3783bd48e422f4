/*
 * Turns POSIX open, write and close into calls that throw a FileError built from errno, except
 * that closing reports nothing; the three factories differ only in flags.
 */
#include "core/FileHandle.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace quillmote {

namespace {

FileHandle openOrThrow(const QString& path, int flags) {
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        // The mode 0644, reduced by the umask, matters only when O_CREAT makes the file.
        fd = ::open(native.constData(), flags | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw FileError::fromErrno(errno);
    return FileHandle(fd);
}

}  // namespace

FileHandle FileHandle::createExclusive(const QString& path) {
    return openOrThrow(path, O_CREAT | O_EXCL | O_WRONLY);
}

FileHandle FileHandle::openForWriting(const QString& path) {
    return openOrThrow(path, O_WRONLY);
}

FileHandle FileHandle::openForReading(const QString& path) {
    return openOrThrow(path, O_RDONLY);
}

void FileHandle::writeAll(const void* data, std::size_t size) {
    if (fd_ < 0)
        throw FileError::fromErrno(EBADF);
    auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, bytes, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError::fromErrno(errno);
        }
        // If 3 of 10 bytes were written, the next call starts at byte 3 with 7 left.
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

void FileHandle::closeQuietly() {
    // fd_ is -1 before close runs, so a repeated call does nothing.
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

}  // namespace quillmote
