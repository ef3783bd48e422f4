#pragma once

#include <QByteArray>

namespace quillmote::Compressor {

// A TrueType font of two glyphs, .notdef and one blank glyph, both without outlines, 1000
// units wide on an em of 1000 with an ascent of 800 and a descent of 200. The copy's
// invisible text is set in it: a reader finds the characters through the text's Unicode
// map and their boxes through its metrics, and nothing is ever painted with it. Built
// here, table by table, so that the project carries no font file of someone else's.
QByteArray glyphlessTrueType();

inline constexpr int glyphlessUnitsPerEm = 1000;
inline constexpr int glyphlessAdvance = 1000;
inline constexpr int glyphlessAscent = 800;
inline constexpr int glyphlessDescent = -200;

}  // namespace quillmote::Compressor
