/*
 * Turns the exception of a failed file write into a stored error and a count of 0.
 */
#include "compressor/engine/Writer.h"

namespace quillmote::Compressor {

std::size_t Writer::write(const void* data, std::size_t size) {
    if (error_)
        return 0;
    try {
        output_.writeAll(data, size);
        return size;
    } catch (const FileError& e) {
        error_ = e;
        return 0;
    }
}

}  // namespace quillmote::Compressor
