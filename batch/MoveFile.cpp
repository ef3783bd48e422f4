#include "batch/MoveFile.h"

#include "core/FileError.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

namespace quillmote {

namespace {

// For file systems without RENAME_NOREPLACE: link(2) also refuses an existing destination.
void linkThenUnlink(const QByteArray& from, const QByteArray& to) {
    if (::link(from.constData(), to.constData()) != 0)
        throw FileError::fromErrno(errno);
    // The copy is in place; a source name left behind is removed with the temporary file.
    static_cast<void>(::unlink(from.constData()));
}

}  // namespace

void moveWithoutReplacing(const QByteArray& source, const QByteArray& destination) {
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, destination.constData(), RENAME_NOREPLACE) == 0)
        return;
    const int error = errno;
    if (error == EINVAL || error == ENOSYS)
        linkThenUnlink(source, destination);
    else
        throw FileError::fromErrno(error);
}

void linkWithoutReplacing(const FileHandle& file, const QByteArray& destination) {
    // Through /proc, which any process may do to its own descriptors; linking the descriptor
    // itself (AT_EMPTY_PATH) takes a privilege, and serves only where /proc is missing.
    const QByteArray descriptor = QFile::encodeName(file.descriptorPath());
    if (::linkat(AT_FDCWD, descriptor.constData(), AT_FDCWD, destination.constData(), AT_SYMLINK_FOLLOW) == 0)
        return;
    const int error = errno;
    if (error == ENOENT && ::linkat(file.fd(), "", AT_FDCWD, destination.constData(), AT_EMPTY_PATH) == 0)
        return;
    throw FileError::fromErrno(error);
}

}  // namespace quillmote
