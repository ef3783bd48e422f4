#pragma once

// What the engine process gives up before it reads a byte of its source.

#include <cstddef>
#include <stdexcept>

namespace quillmote::Compressor {

// The address space the engine may take: every phase of a document (opening, its page
// tree, the outline and text, drawing, writing) fails as out of memory past it, instead of
// taking the machine's. Eight pages at their cap of 96 MB, their bands and coders, the
// program and MuPDF's built-in fonts fit within it.
inline constexpr std::size_t engineMemoryLimit = std::size_t{1} << 30;

// Limits the address space, sets no-new-privileges and death with the parent, denies every
// file system access through Landlock where the kernel has it, and installs a seccomp
// filter that allows what drawing and writing through the descriptors it was given need:
// no opening of paths, no sockets, no programs, no new processes. Throws
// std::runtime_error when a step that every supported kernel has fails.
void enterSandbox();

}  // namespace quillmote::Compressor
