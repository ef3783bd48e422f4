#include "settings/OutputFolder.h"

#include "core/FileError.h"
#include "settings/Bookmark.h"
#include "settings/Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quillmote::OutputFolder {

namespace {

bool isUnder(const QString& path, const QString& folder) {
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

// The user's own trash, as written in the environment and with its links resolved, since the
// bookmark holds a canonical path.
QStringList homeTrashes() {
    const auto trash = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                       QStringLiteral("/Trash"));
    return {trash, QFileInfo(trash).canonicalFilePath()};
}

// A folder moved to a trash keeps existing there, so the path tells: the home trash, a
// volume's .Trash-$UID or .Trash/$UID, and any .Trash or .Trashes folder of other systems.
bool isInTrash(const QString& path) {
    const auto volumeTrash = QStringLiteral(".Trash-%1").arg(::getuid());
    const auto components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const auto& component : components) {
        if (component == QLatin1String(".Trash") || component == QLatin1String(".Trashes") ||
            component == volumeTrash) {
            return true;
        }
    }
    for (const auto& trash : homeTrashes()) {
        if (isUnder(path, trash)) {
            return true;
        }
    }
    return false;
}

void requireWritable(const QString& path) {
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK | X_OK, AT_EACCESS) == 0) {
        return;
    }
    const int error = errno;
    if (error == EACCES || error == EPERM || error == EROFS) {
        throw FileError::of(FileError::Code::NoPermission);
    }
    throw FileError::fromErrno(error);
}

QString downloads() {
    const auto location = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const auto path = location.isEmpty() ? QString() : QFileInfo(location).canonicalFilePath();
    if (path.isEmpty()) {
        throw FileError::of(FileError::Code::NoSuchFile);
    }
    folderIdentity(path);
    return path;
}

// The stored record; none for an absent, ill-typed or empty value, all of which mean Downloads.
// A non-empty object that is no record is a bookmark that cannot be resolved.
std::optional<Bookmark> storedBookmark() {
    const auto stored = Preferences::value(Preferences::outputBookmarkKey);
    if (!stored || !stored->isObject() || stored->toObject().isEmpty()) {
        return std::nullopt;
    }
    const auto bookmark = Bookmark::fromJson(stored->toObject());
    if (!bookmark) {
        throw FileError::of(FileError::Code::NoSuchFile);
    }
    return bookmark;
}

QString displayName(const QString& path) {
    const auto name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

}  // namespace

QString name() {
    return Preferences::string(Preferences::outputNameKey).value_or(QStringLiteral("Downloads"));
}

QString open() {
    const auto bookmark = storedBookmark();
    if (!bookmark) {
        return downloads();
    }
    const auto resolved = resolve(*bookmark);
    if (isInTrash(resolved.path)) {
        throw FileError::of(FileError::Code::NoSuchFile);
    }
    requireWritable(resolved.path);
    if (resolved.isStale) {
        try {
            save(resolved.path);
        } catch (const FileError&) {
            // The folder is usable as it is; the record is renewed on a later run.
        }
    }
    return resolved.path;
}

QString chooserStart() {
    try {
        if (const auto bookmark = storedBookmark()) {
            return resolve(*bookmark).path;
        }
        return downloads();
    } catch (const FileError&) {
        const auto location = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        return QFileInfo(location).isDir() ? location : QDir::homePath();
    }
}

void save(const QString& folder) {
    const auto bookmark = Bookmark::of(folder);
    Preferences::write({
        {Preferences::outputBookmarkKey, bookmark.toJson()},
        {Preferences::outputNameKey, displayName(bookmark.path)},
    });
}

}  // namespace quillmote::OutputFolder
