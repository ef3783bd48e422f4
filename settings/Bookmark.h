#pragma once

// A stand-in for a security-scoped bookmark: the folder's absolute path and the identity
// (device and inode) it had when it was chosen. JSON has no byte strings, so the record is
// stored as a JSON object; device and inode are decimal strings because JSON numbers are
// doubles and an inode may need all 64 bits. An empty object is the empty bookmark.

#include <QJsonObject>
#include <QString>

#include <sys/types.h>

#include <optional>

namespace quillmote {

struct FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FolderIdentity&, const FolderIdentity&) = default;
};

struct Bookmark {
    QString path;
    FolderIdentity identity;

    // The bookmark of the folder at this absolute path. Throws FileError when it is no folder.
    static Bookmark of(const QString& folder);
    // The record, or none when the object is not one.
    static std::optional<Bookmark> fromJson(const QJsonObject& object);
    QJsonObject toJson() const;

    friend bool operator==(const Bookmark&, const Bookmark&) = default;
};

struct ResolvedBookmark {
    QString path;
    bool isStale = false;
};

// The folder the bookmark names. Throws FileError when its path is gone or is no folder.
ResolvedBookmark resolve(const Bookmark& bookmark);

// The identity of the folder at this path. Throws FileError (from errno; ENOTDIR when the
// path is something other than a folder).
FolderIdentity folderIdentity(const QString& path);

}  // namespace quillmote
