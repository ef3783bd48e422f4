#include "compressor/engine/ScratchFile.h"

#include "compressor/Compressor.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace quillmote::Compressor {

FileHandle scratchFile(const char* name) {
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0)
        throw Failure{Failure::Kind::Internal, QStringLiteral("cannot make a scratch file: %1")
                                                   .arg(QString::fromLocal8Bit(std::strerror(errno)))};
    return FileHandle(fd);
}

std::int64_t sizeOf(const FileHandle& file) {
    struct stat status {};
    if (fstat(file.fd(), &status) != 0)
        throw FileError::fromErrno(errno);
    return status.st_size;
}

void emptyFile(FileHandle& file) {
    if (ftruncate(file.fd(), 0) != 0 || lseek(file.fd(), 0, SEEK_SET) != 0)
        throw FileError::fromErrno(errno);
}

void copyContents(FileHandle& file, const FileHandle& from) {
    emptyFile(file);
    // No larger than the file: the copies are often a few kilobytes, and a buffer of a
    // megabyte costs more to clear and fault in than they take to copy.
    constexpr std::int64_t largest = std::int64_t{1} << 20;
    std::vector<char> buffer(static_cast<std::size_t>(std::clamp<std::int64_t>(sizeOf(from), 1, largest)));
    for (off_t offset = 0;;) {
        const ssize_t read = pread(from.fd(), buffer.data(), buffer.size(), offset);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            throw FileError::fromErrno(errno);
        if (read == 0)
            return;
        file.writeAll(buffer.data(), static_cast<std::size_t>(read));
        offset += read;
    }
}

}  // namespace quillmote::Compressor
