#pragma once

// The names of the compressed copies: "{stem}-small.pdf", then "{stem}-small (n).pdf".

#include <QString>

#include <cstdint>

namespace quillmote::CopyName {

// The source's file name without its last extension, cut to at most 230 UTF-16 units at a
// whole user-perceived character: "Report.final.pdf" gives "Report.final".
QString stem(const QString& sourceFileName);

// The n-th candidate (n from 1) for a stem. The stem is shortened further, again at whole
// user-perceived characters, so that the name fits the 255 bytes that Linux file systems
// allow for one name.
QString candidate(const QString& stem, std::int64_t n);

}  // namespace quillmote::CopyName
