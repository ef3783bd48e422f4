#pragma once

#include <cerrno>

namespace quillmote {

// A failure of the file system, classified the way the batch needs to tell outcomes apart.
struct FileError {
    enum class Code {
        outOfSpace,    // ENOSPC, EDQUOT: becomes Problem diskFull
        fileExists,    // EEXIST: a move tries the next free name
        noSuchFile,    // ENOENT, or raised by the batch and the output folder
        noPermission,  // the output folder is not writable
        writeUnknown,  // raised by the engine and the batch themselves
        other,         // every other errno
    };

    Code code = Code::other;
    int errnoValue = 0;  // 0 when raised by the program itself

    static FileError fromErrno(int e) {
        switch (e) {
            case ENOSPC:
            case EDQUOT:
                return {Code::outOfSpace, e};
            case EEXIST:
                return {Code::fileExists, e};
            case ENOENT:
                return {Code::noSuchFile, e};
            default:
                return {Code::other, e};
        }
    }
    static FileError of(Code c) { return {c, 0}; }

    friend bool operator==(const FileError&, const FileError&) = default;
};

}  // namespace quillmote
