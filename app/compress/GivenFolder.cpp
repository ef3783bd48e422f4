/*
 * Checks a folder by its path and reports the result in two ways: as a fault with a sentence for
 * the user, or as an exception thrown to the batch. Both rest on faultOf(), so the check before
 * the run and the one at opening follow the same rules.
 */
#include "GivenFolder.h"

#include "core/FileError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>
#include <cerrno>

namespace quillmote::compress {

namespace {

FileError errorFor(FolderFault fault) {
    switch (fault) {
        case FolderFault::Missing:
            return FileError::fromErrno(ENOENT);
        case FolderFault::NotAFolder:
            return FileError::fromErrno(ENOTDIR);
        case FolderFault::NotWritable:
            return FileError::of(FileError::Code::NoPermission);
    }
    return FileError::of(FileError::Code::NoSuchFile);
}

}  // namespace

std::optional<FolderFault> faultOf(const QString& folder) {
    const QFileInfo info(folder);
    // The order matters, as each test builds on the one before. exists() follows links, so a link
    // that leads nowhere counts as missing.
    if (!info.exists())
        return FolderFault::Missing;
    if (!info.isDir())
        return FolderFault::NotAFolder;
    // Copies are created in it by name: that takes writing and searching.
    if (::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK | X_OK) != 0)
        return FolderFault::NotWritable;
    return std::nullopt;
}

QString faultText(FolderFault fault, const QString& given) {
    switch (fault) {
        case FolderFault::Missing:
            return QCoreApplication::translate("GivenFolder", "The folder \u201c%1\u201d does not exist.")
                .arg(given);
        case FolderFault::NotAFolder:
            return QCoreApplication::translate("GivenFolder", "\u201c%1\u201d is not a folder.").arg(given);
        case FolderFault::NotWritable:
            return QCoreApplication::translate("GivenFolder",
                                               "You may not write into the folder \u201c%1\u201d.")
                .arg(given);
    }
    return {};
}

Batch::OpenFolder openGivenFolder(const QString& folder) {
    return [folder] {
        // Checked at each call, not when the hook is made: the folder can vanish or change in
        // between.
        if (const auto fault = faultOf(folder))
            throw errorFor(*fault);
        // Resolves links and relative parts; for a folder that does not exist the result would be
        // empty.
        return QFileInfo(folder).canonicalFilePath();
    };
}

}  // namespace quillmote::compress
