#include "compressor/engine/ScratchFile.h"

#include "compressor/Compressor.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

}  // namespace quillmote::Compressor
