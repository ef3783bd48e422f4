#pragma once

// The names of the compressed copies: "{stem}-small.pdf", then "{stem}-small (n).pdf".
// Names are the bytes the file system knows them by: a source whose name is not valid UTF-8
// gives a copy whose name holds the same bytes, so that two such sources never meet in one
// name.

#include <QByteArray>

#include <cstdint>

namespace quillmote::CopyName {

// The source's file name without its last extension, cut to at most 230 characters (UTF-16
// units; a byte that is no part of valid UTF-8 counts as one) at a whole user-perceived
// character: "Report.final.pdf" gives "Report.final".
QByteArray stem(const QByteArray& sourceFileName);

// The n-th candidate (n from 1) for a stem. The stem is shortened further, again at whole
// user-perceived characters, so that the name fits the 255 bytes that Linux file systems
// allow for one name.
QByteArray candidate(const QByteArray& stem, std::int64_t n);

}  // namespace quillmote::CopyName
