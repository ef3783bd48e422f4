#include "batch/TemporaryFile.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

namespace quillmote {

namespace {

const QString prefix = QStringLiteral(".Quillmote-partial-");

QString newName() {
    return prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

FileHandle openFolder(const QString& folder) {
    FileHandle handle(::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!handle.isOpen())
        throw FileError::fromErrno(errno);
    return handle;
}

bool heldByAnotherBatch(const QByteArray& path) {
    const FileHandle file(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    return file.isOpen() && ::flock(file.fd(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

}  // namespace

TemporaryFile::TemporaryFile(const QString& folder)
    : folder_(openFolder(folder)),
      name_(newName()),
      path_(QDir(folder).filePath(name_)),
      output_(FileHandle::createExclusive(path_)) {
    // The lock belongs to the open file, which the duplicate keeps open after the engine has
    // closed its handle.
    lock_ = FileHandle(::dup(output_.fd()));
    if (!lock_.isOpen() || ::flock(lock_.fd(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        removeName();
        throw FileError::fromErrno(error);
    }
}

TemporaryFile::~TemporaryFile() {
    removeName();
}

// After a successful move the name is gone and unlinkat fails; that is expected.
void TemporaryFile::removeName() const {
    static_cast<void>(::unlinkat(folder_.fd(), QFile::encodeName(name_).constData(), 0));
}

void TemporaryFile::removeAbandoned(const QString& folder) {
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        // A file that cannot be removed is left for the next batch; nothing depends on it.
        if (!heldByAnotherBatch(path))
            static_cast<void>(::unlink(path.constData()));
    }
}

}  // namespace quillmote
