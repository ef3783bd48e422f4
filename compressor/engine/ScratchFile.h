#pragma once

#include "core/FileHandle.h"

#include <cstdint>

namespace quillmote::Compressor {

// A file in memory, gone as soon as it is closed, whatever ends the process; made without a
// path, which the engine's sandbox would refuse. `name` shows in /proc only. Throws Failure
// Internal when the system cannot make one.
FileHandle scratchFile(const char* name);

// The file's size in bytes; throws FileError.
std::int64_t sizeOf(const FileHandle& file);

// Cuts the file to nothing and puts its offset at the start, for a copy made afresh; throws
// FileError.
void emptyFile(FileHandle& file);

// Replaces what `file` holds with what `from` holds; throws FileError.
void copyContents(FileHandle& file, const FileHandle& from);

}  // namespace quillmote::Compressor
