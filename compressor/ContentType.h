#pragma once

#include <QString>

#include <optional>

namespace quillmote::Compressor {

// The file's content type when it is known and is not PDF. A file that is not there has no
// type; opening it then reports why it cannot be read. A name ending in .pdf claims PDF on
// its own, so that claim stands only when the content begins as a PDF; otherwise the content
// alone tells the type: a text file named notes.pdf is text, and garbage has no type.
std::optional<QString> otherContentType(const QString& path);

}  // namespace quillmote::Compressor
