/*
 * Puts a failure into words, preferring the system's text for an errno over the fixed phrase of
 * its code.
 */
#include "core/FileError.h"

namespace quillmote {

QString FileError::reason() const {
    // fromErrno(EACCES) gives code Other, yet its errno still yields the system's specific text
    // here.
    if (errnoValue != 0)
        return qt_error_string(errnoValue);
    switch (code) {
        case Code::OutOfSpace:
            return QStringLiteral("out of space");
        case Code::FileExists:
            return QStringLiteral("the file exists");
        case Code::NoSuchFile:
            return QStringLiteral("no such file or folder");
        case Code::NoPermission:
            return QStringLiteral("no permission to write there");
        case Code::WriteUnknown:
            return QStringLiteral("the file could not be written");
        case Code::Other:
            break;
    }
    return QStringLiteral("a file operation failed");
}

}  // namespace quillmote
