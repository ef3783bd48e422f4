#pragma once

#include "core/FileHandle.h"
#include "core/Password.h"

#include <QString>

#include <sys/stat.h>

#include <atomic>
#include <memory>

namespace quillmote::Compressor {

// The source PDF opened once for a whole run. Every page is read through this one
// descriptor (with pread, so the threads share it without sharing a file offset), so a
// file renamed over the source's path while it is compressed cannot mix into the copy;
// and what the file was when opened tells whether it changed by the end.
class SourceFile {
public:
    // Throws Failure NotPDF when its content type is known and not PDF (without opening
    // it), Damaged when the file cannot be opened, or when its cross-reference
    // streams are absurd (see crossReferenceProblem).
    // `password` is what every document opened on it is unlocked with, if it needs it.
    static std::shared_ptr<const SourceFile> open(const QString& path, Password password = {});
    // The same over a descriptor its caller opened and classified; with no path to look
    // at again, changed() tells only whether the open file changed.
    static std::shared_ptr<const SourceFile> adopt(FileHandle handle, Password password = {});

    const QString& path() const { return path_; }
    int fd() const { return handle_.fd(); }
    std::int64_t size() const { return seen_.st_size; }
    const Password& password() const { return password_; }

    // Whether the open file's size or modification time differs from when it was opened,
    // or the path (if any) now names another file (or none).
    bool changed() const;

    // How many documents were opened on this file (each page worker opens its own).
    int documentsOpened() const { return documents_.load(std::memory_order_relaxed); }
    void documentOpened() const { documents_.fetch_add(1, std::memory_order_relaxed); }

private:
    static std::shared_ptr<const SourceFile> read(const QString& path, FileHandle handle, Password password);
    SourceFile(QString path, FileHandle handle, const struct stat& seen, Password password)
        : path_(std::move(path)), handle_(std::move(handle)), seen_(seen), password_(std::move(password)) {}

    QString path_;
    FileHandle handle_;
    struct stat seen_;
    Password password_;
    mutable std::atomic<int> documents_{0};
};

}  // namespace quillmote::Compressor
