#pragma once

#include <QString>

#include <cerrno>

namespace quillmote {

// A failure of the file system, classified the way the batch needs to tell outcomes apart.
struct FileError {
    enum class Code {
        OutOfSpace,    // ENOSPC, EDQUOT: becomes Problem diskFull
        FileExists,    // EEXIST: a move tries the next free name
        NoSuchFile,    // ENOENT, or raised by the batch and the output folder
        NoPermission,  // the output folder is not writable
        WriteUnknown,  // raised by the engine and the batch themselves
        Other,         // every other errno
    };

    Code code = Code::Other;
    int errnoValue = 0;  // 0 when raised by the program itself

    static FileError fromErrno(int e) {
        switch (e) {
            case ENOSPC:
            case EDQUOT:
                return {Code::OutOfSpace, e};
            case EEXIST:
                return {Code::FileExists, e};
            case ENOENT:
                return {Code::NoSuchFile, e};
            default:
                return {Code::Other, e};
        }
    }
    static FileError of(Code c) { return {c, 0}; }

    // The system's words for errnoValue, or what the code means when there is none.
    QString reason() const;

    friend bool operator==(const FileError&, const FileError&) = default;
};

}  // namespace quillmote
