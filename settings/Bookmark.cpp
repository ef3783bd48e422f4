/*
 * Identifies a folder by its path, device and inode, and converts that record to and from JSON. A
 * bookmark is taken from an existing folder; resolving it later looks the path up again and tells
 * whether the identity still matches. Failed lookups throw FileError, while a malformed record
 * reads as none.
 */
#include "settings/Bookmark.h"

#include "core/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>

namespace quillmote {

FolderIdentity folderIdentity(const QString& path) {
    struct stat status {};
    // stat follows links, so a link to a folder yields the identity of the folder itself.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        throw FileError::fromErrno(errno);
    }
    if (!S_ISDIR(status.st_mode)) {
        throw FileError::fromErrno(ENOTDIR);
    }
    return {status.st_dev, status.st_ino};
}

Bookmark Bookmark::of(const QString& folder) {
    // The record names the real folder, not a link to it, so that the trash rule sees where
    // the copies would really go.
    const auto path = QFileInfo(folder).canonicalFilePath();
    // The canonical path is empty when nothing exists at the given path.
    if (path.isEmpty()) {
        throw FileError::fromErrno(ENOENT);
    }
    return {path, folderIdentity(path)};
}

std::optional<Bookmark> Bookmark::fromJson(const QJsonObject& object) {
    const auto path = object.value(QLatin1String("path")).toString();
    bool deviceOK = false;
    bool inodeOK = false;
    // A device or inode stored as a JSON number reads as an empty string here, fails to parse and
    // so rejects the record.
    const auto device = object.value(QLatin1String("device")).toString().toULongLong(&deviceOK);
    const auto inode = object.value(QLatin1String("inode")).toString().toULongLong(&inodeOK);
    if (!QDir::isAbsolutePath(path) || !deviceOK || !inodeOK) {
        return std::nullopt;
    }
    return Bookmark{path, {static_cast<dev_t>(device), static_cast<ino_t>(inode)}};
}

QJsonObject Bookmark::toJson() const {
    return {
        {QLatin1String("path"), path},
        {QLatin1String("device"), QString::number(static_cast<qulonglong>(identity.device))},
        {QLatin1String("inode"), QString::number(static_cast<qulonglong>(identity.inode))},
    };
}

ResolvedBookmark resolve(const Bookmark& bookmark) {
    const auto identity = folderIdentity(bookmark.path);
    // A changed identity, as when a folder was replaced by another at the same path, marks the
    // result stale instead of failing.
    return {bookmark.path, identity != bookmark.identity};
}

}  // namespace quillmote
