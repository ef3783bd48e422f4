#include "batch/TemporaryFile.h"

#include "batch/MoveFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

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

// Only what newName() makes: the folder may hold files of the user that merely look alike.
bool isTemporaryName(const QString& name) {
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(prefix) +
        QStringLiteral("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")));
    return form.match(name).hasMatch();
}

using Identity = std::pair<dev_t, ino_t>;

std::vector<Identity> identitiesOf(const QList<QByteArray>& paths) {
    std::vector<Identity> identities;
    for (const QByteArray& path : paths) {
        struct stat info {};
        if (::stat(path.constData(), &info) == 0)
            identities.emplace_back(info.st_dev, info.st_ino);
    }
    return identities;
}

bool isOneOf(const QByteArray& path, const std::vector<Identity>& identities) {
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return false;
    return std::find(identities.cbegin(), identities.cend(), Identity(info.st_dev, info.st_ino)) !=
           identities.cend();
}

bool heldByAnotherBatch(const QByteArray& path) {
    const FileHandle file(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    return file.isOpen() && ::flock(file.fd(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// A file in the folder without a name, or none where its file system cannot make one (it
// answers EOPNOTSUPP, or EISDIR for a kernel that predates O_TMPFILE); throws FileError
// for any other failure.
FileHandle createAnonymous(const FileHandle& folder) {
    int fd = -1;
    do
        fd = ::openat(folder.fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR)
        throw FileError::fromErrno(errno);
    return FileHandle(fd);
}

}  // namespace

TemporaryFile::TemporaryFile(const QString& folder, Naming naming) : folder_(openFolder(folder)) {
    if (naming == Naming::Anonymous)
        output_ = createAnonymous(folder_);
    if (!output_.isOpen()) {
        name_ = newName();
        path_ = QDir(folder).filePath(name_);
        output_ = FileHandle::createExclusive(path_);
    }
    // The lock belongs to the open file, which the duplicate keeps open after the engine has
    // closed its handle; and so does the file without a name.
    lock_ = FileHandle(::dup(output_.fd()));
    if (!lock_.isOpen() || ::flock(lock_.fd(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        removeFromFolder(QFile::encodeName(name_));
        throw FileError::fromErrno(error);
    }
    if (!isNamed())
        path_ = lock_.descriptorPath();
}

// After a successful move the name is gone and unlinkat fails; that is expected.
TemporaryFile::~TemporaryFile() {
    removeFromFolder(QFile::encodeName(name_));
}

void TemporaryFile::flush() const {
    if (::fsync(lock_.fd()) != 0)
        throw FileError::fromErrno(errno);
}

// The handle kept on the folder is an O_PATH one, which fsync refuses.
void TemporaryFile::flushFolder() const {
    const FileHandle folder(::openat(folder_.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen() || ::fsync(folder.fd()) != 0)
        throw FileError::fromErrno(errno);
}

void TemporaryFile::publishAs(const QByteArray& destination) const {
    if (isNamed())
        moveWithoutReplacing(QFile::encodeName(path_), destination);
    else
        linkWithoutReplacing(lock_, destination);
}

void TemporaryFile::removeFromFolder(const QByteArray& name) const {
    if (!name.isEmpty())
        static_cast<void>(::unlinkat(folder_.fd(), name.constData(), 0));
}

void TemporaryFile::removeAbandoned(const QString& folder, const QList<QByteArray>& sources) {
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const std::vector<Identity> keep = identitiesOf(sources);
    for (const QString& name : names) {
        if (!isTemporaryName(name))
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        // A file that cannot be removed is left for the next batch; nothing depends on it.
        if (!isOneOf(path, keep) && !heldByAnotherBatch(path))
            static_cast<void>(::unlink(path.constData()));
    }
}

}  // namespace quillmote
