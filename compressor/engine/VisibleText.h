#pragma once

#include <mupdf/fitz.h>

#include <array>
#include <cstddef>

namespace quillmote::Compressor {

// Leaves out of a page's texts the glyphs that lie wholly outside its visible part, as
// MuPDF's structured text does when asked to clip to the media box: a glyph goes when the
// box MuPDF bounds it by, moved to where the text shows it, does not overlap the visible
// part at all. MuPDF bounds every glyph of every text for that; here a text whose glyphs'
// boxes all lie well inside is known to lose none from the boxes of the glyphs it shows,
// each bounded once for its font and size, and only a text near the page's edges has its
// glyphs looked at one by one. Its calls may throw as MuPDF's do: made inside MuPDF's error
// handling, with nothing to destroy.
class VisibleText {
public:
    // `visible`: the page's visible part, in the space its texts are shown in.
    explicit VisibleText(fz_rect visible);

    // A new text of the glyphs of `text` shown through `ctm` that are not wholly outside,
    // for the caller to drop; nullptr when that is every glyph of `text`.
    fz_text* withoutGlyphsOutside(fz_context* ctx, const fz_text* text, fz_matrix ctm);

private:
    // fz_bound_glyph's boxes of the glyphs of one font at one size and slant.
    struct Boxes {
        struct Entry {
            int glyph = noGlyph;
            fz_rect box{};
        };
        static constexpr int noGlyph = -2;  // MuPDF's glyphs are -1 and up
        fz_font* font = nullptr;
        fz_matrix trm{};                 // the span's
        std::array<Entry, 256> entries;  // by the glyph's lowest bits
    };

    Boxes& boxesFor(const fz_text_span& span);
    static fz_rect boxOf(fz_context* ctx, Boxes& boxes, const fz_text_span& span, int glyph);
    bool outside(fz_context* ctx, Boxes& boxes, const fz_text_span& span, const fz_text_item& item,
                 fz_matrix ctm) const;
    bool wellInside(fz_context* ctx, Boxes& boxes, const fz_text_span& span, fz_matrix ctm) const;
    bool losesGlyphs(fz_context* ctx, const fz_text* text, fz_matrix ctm);

    fz_rect visible_;
    std::array<Boxes, 8> boxes_;  // of the fonts and sizes shown last
    std::size_t nextBoxes_ = 0;
};

}  // namespace quillmote::Compressor
