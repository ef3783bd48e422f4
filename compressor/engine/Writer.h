#pragma once

#include "core/FileError.h"
#include "core/FileHandle.h"

#include <cstddef>
#include <optional>

namespace quillmote::Compressor {

// The byte sink under the output document. Writes straight through to the file and keeps
// the first failure: once a write has failed, nothing more reaches the file, so the file
// never holds bytes that were produced after the point of failure.
class Writer {
public:
    explicit Writer(FileHandle& output) : output_(output) {}

    // Returns the number of bytes accepted: all of them, or 0 after a failure.
    std::size_t write(const void* data, std::size_t size);

    // The first failed write's error, if any.
    const std::optional<FileError>& error() const { return error_; }

private:
    FileHandle& output_;
    std::optional<FileError> error_;
};

}  // namespace quillmote::Compressor
