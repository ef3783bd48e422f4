#pragma once

#include "core/FileError.h"

#include <QString>

#include <cstddef>
#include <utility>

namespace quillmote {

// Owns one POSIX file descriptor. Every failure is thrown as a FileError carrying errno.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            closeQuietly();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { closeQuietly(); }

    // Creates an empty file, failing with fileExists when the name is taken.
    static FileHandle createExclusive(const QString& path);
    // Opens an existing file for writing at its start.
    static FileHandle openForWriting(const QString& path);
    // Opens an existing file for reading.
    static FileHandle openForReading(const QString& path);

    // Writes the whole range, looping over short writes and EINTR.
    void writeAll(const void* data, std::size_t size);
    // Closes now; a failure of close(2) is ignored, as there is nothing left to save.
    void closeQuietly();

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // A path that opens this very file, for whoever takes a path: the descriptor's entry in
    // /proc/self/fd, which names it even when it has no name or another file took its name.
    QString descriptorPath() const { return QStringLiteral("/proc/self/fd/%1").arg(fd_); }

private:
    int fd_ = -1;
};

}  // namespace quillmote
