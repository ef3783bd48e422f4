#pragma once

#include "compressor/engine/MuPDF.h"

#include <string>
#include <vector>

namespace quillmote::Compressor {

// One word of a source page's text and where it goes on the copy's page, in points with
// the origin at the page's bottom left: the stretch of its baseline from where its first
// letter starts to where its last one ends (in any direction: rotated pages and rotated text
// keep theirs), and the size its letters are set at.
struct PlacedWord {
    std::u32string text;  // ends in a space when the source has one after the word
    double x = 0;         // where the baseline starts
    double y = 0;
    double dx = 1;  // the unit direction the word runs in
    double dy = 0;
    double width = 0;  // along that direction, without the space after it
    double size = 0;   // the font size, in points
    friend bool operator==(const PlacedWord&, const PlacedWord&) = default;
};

// A page's words in the order the page draws them.
using PageText = std::vector<PlacedWord>;

// The words MuPDF's structured text finds in the page and its annotations, invisible text
// included, leaving out what lies wholly outside `visible` (the page's bounds) and every
// character MuPDF could not map to Unicode. A page whose text MuPDF
// cannot read, or whose text alone would take more memory than the page may, gives no
// words: the picture is what the copy needs, its text is a help. Throws Cancelled when the
// run is stopped meanwhile.
PageText readPageText(fz_context* ctx, fz_page* source, fz_rect visible, mupdf::Interruption& interruption);

}  // namespace quillmote::Compressor
