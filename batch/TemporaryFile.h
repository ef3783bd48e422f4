#pragma once

// The temporary copy of the file in progress, in the output folder. Where the folder's file
// system can, it has no name until it is published: a run or an engine that is killed, an
// out-of-memory kill or a power cut leaves nothing behind. Elsewhere it is named
// ".Quillmote-partial-" and an upper-case UUID, and while it exists its batch holds an
// exclusive flock on it, so that a batch starting in the same folder at the same time (the
// window and quillmote-compress, or two runs of it) tells a file in use from one abandoned
// by a run that died.

#include "core/FileHandle.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace quillmote {

class TemporaryFile {
public:
    enum class Naming {
        Anonymous,  // without a name until published, where the file system allows it
        Named,      // named from the start
    };

    // Creates the empty file (a named one failing if the name exists); throws FileError.
    explicit TemporaryFile(const QString& folder, Naming naming = Naming::Anonymous);
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    // Removes the file, if it is still there, and releases the lock. The name is removed
    // from the folder the file was made in, even when that folder has been moved meanwhile.
    ~TemporaryFile();

    // A path that opens the file: its name, or its descriptor's in /proc/self/fd.
    const QString& path() const { return path_; }
    bool isNamed() const { return !name_.isEmpty(); }
    // The handle to write the copy through; the lock stays with this object.
    FileHandle takeOutput() { return std::move(output_); }

    // Writes the file's data to the disk; throws FileError. A copy is moved into place only
    // once it is there, so that a power loss cannot leave a truncated copy under its name.
    void flush() const;
    // Gives the file the path `destination` in the same folder, never replacing a file there.
    // Throws FileError: fileExists when the destination is taken, the errno's code otherwise.
    void publishAs(const QByteArray& destination) const;
    // Writes the folder's entries to the disk, making a move into it last; throws FileError.
    void flushFolder() const;
    // Removes a name moved into the folder from it again, ignoring failures.
    void removeFromFolder(const QByteArray& name) const;

    // Removes the temporary files in the folder that no batch holds, ignoring every failure.
    // Only names of exactly the form this class creates go, and never one of the sources:
    // a source may be a file of the user that happens to bear such a name.
    static void removeAbandoned(const QString& folder, const QList<QByteArray>& sources);

private:
    FileHandle folder_;
    QString name_;  // empty for a file without a name
    QString path_;
    FileHandle output_;
    FileHandle lock_;
};

}  // namespace quillmote
