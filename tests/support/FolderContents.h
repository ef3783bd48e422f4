#pragma once

// What the batch tests look at in a folder: every entry, the temporary files of the
// application, and the state of a source that must never change.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

// Every entry, hidden ones included, sorted by name.
inline QStringList entries(const QString& folder) {
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// The files without a name (made with O_TMPFILE) in the folder that process `pid` holds
// open, as its descriptors in /proc show them: "#INODE (deleted)", each once.
inline QStringList anonymousFiles(const QString& folder, const QString& pid = QStringLiteral("self")) {
    const QString descriptors = QStringLiteral("/proc/%1/fd").arg(pid);
    const QString prefix = QDir(folder).canonicalPath() + QStringLiteral("/#");
    QStringList found;
    for (const QString& fd :
         QDir(descriptors).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        std::error_code error;
        const auto target =
            std::filesystem::read_symlink(QFile::encodeName(descriptors + u'/' + fd).constData(), error);
        const QString name = QFile::decodeName(target.c_str());
        if (!error && name.startsWith(prefix) && name.endsWith(QStringLiteral(" (deleted)")) &&
            !found.contains(name.mid(prefix.size() - 1)))
            found << name.mid(prefix.size() - 1);
    }
    return found;
}

// The application's temporary files in the folder: named ones, and those without a name
// that this process holds open.
inline QStringList temporaryFiles(const QString& folder) {
    return QDir(folder).entryList({".Quillmote-partial-*"}, QDir::AllEntries | QDir::Hidden | QDir::System) +
           anonymousFiles(folder);
}

// What must not change about a source: its bytes, its times and its identity.
struct Untouched {
    QByteArray digest;
    qint64 mtime = 0;
    qint64 ctime = 0;
    ino_t inode = 0;
    friend bool operator==(const Untouched&, const Untouched&) = default;

    static Untouched of(const QString& path) {
        QFile file(path);
        struct stat info {};
        if (!file.open(QIODevice::ReadOnly) || ::stat(QFile::encodeName(path).constData(), &info) != 0)
            return {};
        return {QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256),
                qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec, info.st_ino};
    }
};
