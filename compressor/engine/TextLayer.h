#pragma once

#include "compressor/engine/PageText.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace quillmote::Compressor {

// The copy's invisible text: every page's words set in rendering mode 3 in one font for the
// whole document, a Type0 font over the glyphless TrueType font, in which every character
// is a code of its own that shows the one blank glyph and reads back, through the font's
// ToUnicode map, as the character itself. Codes are given out in the order characters
// first appear, so the font can be written only once every page is: at the end.
class TextLayer {
public:
    // What the font is called in a page's resources.
    static constexpr const char* fontName = "T";

    // The content that sets `words` invisibly over a page, each word stretched along its
    // baseline to the width it has in the source; empty when there is no word to set. A word
    // is left out when the font has no code left for one of its characters.
    QByteArray contentOf(const PageText& words);

    // The objects of the font, the Type0 font's own dictionary first: what each holds, given
    // the object numbers `first`, `first` + 1... of the objects after the first.
    std::vector<QByteArray> fontObjects(int first) const;

private:
    // The code of `c`, or 0 when every code is taken.
    std::uint16_t codeOf(char32_t c);
    QByteArray toUnicode() const;

    // The codes given out: of the first 256 characters, the most frequent by far, in a table.
    std::array<std::uint16_t, 256> latin1Codes_{};
    std::unordered_map<char32_t, std::uint16_t> codeMap_;
    std::vector<char32_t> characters_{0};  // indexed by code; code 0 is .notdef
    std::vector<std::uint16_t> codes_;     // of the word being set, kept for its memory
};

}  // namespace quillmote::Compressor
