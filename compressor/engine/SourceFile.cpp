/*
 * Opens a source PDF once and records its fstat result, against which changed() later compares the
 * file. Both ways in, by path or by a ready descriptor, end in read(), which takes that record
 * before it checks the cross-reference, so a new size or modification time during the check shows
 * up too. A failure throws before any SourceFile exists.
 */
#include "compressor/engine/SourceFile.h"

#include "compressor/Compressor.h"
#include "compressor/ContentType.h"
#include "compressor/engine/CrossReference.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quillmote::Compressor {

namespace {

Failure damaged(const QString& reason) {
    return {Failure::Kind::Damaged, reason};
}

bool sameContent(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

std::shared_ptr<const SourceFile> SourceFile::open(const QString& path, Password password) {
    if (const auto type = otherContentType(path))
        throw Failure{Failure::Kind::NotPDF, QStringLiteral("the file's content type is %1").arg(*type)};
    const QByteArray name = QFile::encodeName(path);
    // A signal can interrupt open() before it yields a descriptor: EINTR means try again, any
    // other error ends the loop.
    int fd = -1;
    do
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw damaged(QStringLiteral("cannot open the document: cannot open %1: %2")
                          .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    return read(path, FileHandle(fd), std::move(password));
}

std::shared_ptr<const SourceFile> SourceFile::adopt(FileHandle handle, Password password) {
    return read({}, std::move(handle), std::move(password));
}

std::shared_ptr<const SourceFile> SourceFile::read(const QString& path, FileHandle handle,
                                                   Password password) {
    const int fd = handle.fd();
    struct stat seen {};
    if (fstat(fd, &seen) != 0)
        throw damaged(
            QStringLiteral("cannot open the document: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    // Read once here, before any page reader exists: QFile moves the descriptor's offset,
    // which the readers' pread does not use.
    QFile file;
    // DontCloseHandle keeps the descriptor open when `file` goes out of scope: the SourceFile made
    // below still needs it.
    if (file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        if (const auto problem = crossReferenceProblem(file))
            throw damaged(*problem);
    }
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<const SourceFile>(
        new SourceFile(path, std::move(handle), seen, std::move(password)));
}

bool SourceFile::changed() const {
    struct stat now {};
    if (fstat(handle_.fd(), &now) != 0 || !sameContent(now, seen_))
        return true;
    if (path_.isEmpty())
        return false;
    // stat follows symbolic links, as open() did, so a link is judged by its target.
    struct stat named {};
    if (stat(QFile::encodeName(path_).constData(), &named) != 0)
        return true;
    // Device and inode tell apart a file renamed over the path, even one with equal size and time.
    return named.st_dev != seen_.st_dev || named.st_ino != seen_.st_ino || !sameContent(named, seen_);
}

}  // namespace quillmote::Compressor
