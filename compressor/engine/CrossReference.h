#pragma once

#include <QIODevice>
#include <QString>

#include <optional>

namespace quillmote::Compressor {

// Why the file's cross-reference streams cannot be right, when it can be told from their
// dictionaries alone (at startxref and those it chains to with /Prev and /XRefStm): a /W
// entry past the eight bytes that any field can need. MuPDF reads such a field byte by
// byte for every entry, which takes seconds of CPU for a file of a few hundred bytes.
std::optional<QString> crossReferenceProblem(QIODevice& file);

}  // namespace quillmote::Compressor
