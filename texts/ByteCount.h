#pragma once

#include <QString>

#include <cstdint>

namespace quillmote::texts {

// A file size the way a file browser writes it: decimal units (1000 bytes to the KB),
// zero spelled out, no exact byte count.
QString byteCount(std::int64_t bytes);

}  // namespace quillmote::texts
