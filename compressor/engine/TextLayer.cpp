#include "compressor/engine/TextLayer.h"

#include "compressor/engine/Deflate.h"
#include "compressor/engine/FixedNumber.h"
#include "compressor/engine/GlyphlessFont.h"
#include "compressor/engine/PDFSyntax.h"

#include <algorithm>
#include <string_view>

namespace quillmote::Compressor {

namespace {

constexpr int noCode = 0;
constexpr std::size_t codeCount = 0x10000;  // two-byte codes of Identity-H

char* writeHex16(char* out, unsigned value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out[0] = digits[(value >> 12) & 0xF];
    out[1] = digits[(value >> 8) & 0xF];
    out[2] = digits[(value >> 4) & 0xF];
    out[3] = digits[value & 0xF];
    return out + 4;
}

QByteArray hex16(unsigned value) {
    QByteArray out(4, '0');
    writeHex16(out.data(), value);
    return out;
}

// A character as UTF-16 code units in hexadecimal: two for one past the BMP.
QByteArray utf16Hex(char32_t c) {
    if (c < 0x10000)
        return hex16(c);
    const char32_t v = c - 0x10000;
    return hex16(0xD800 + (v >> 10)) + hex16(0xDC00 + (v & 0x3FF));
}

using pdf::reference;
using pdf::stream;

}  // namespace

std::uint16_t TextLayer::codeOf(char32_t c) {
    if (c < latin1Codes_.size()) {
        if (latin1Codes_[c] != noCode)
            return latin1Codes_[c];
    } else if (const auto it = codeMap_.find(c); it != codeMap_.end()) {
        return it->second;
    }
    if (characters_.size() >= codeCount)
        return noCode;
    const auto code = static_cast<std::uint16_t>(characters_.size());
    characters_.push_back(c);
    if (c < latin1Codes_.size())
        latin1Codes_[c] = code;
    else
        codeMap_.emplace(c, code);
    return code;
}

QByteArray TextLayer::contentOf(const PageText& words) {
    const QByteArray start = "BT 3 Tr /" + QByteArray(fontName) + " 1 Tf\n";
    QByteArray content = start;
    content.reserve(64 * static_cast<qsizetype>(words.size()));
    // Each word's numbers are written into a line of their own, appended at once: pages
    // carry thousands of them.
    constexpr std::string_view setsMatrix = " Tm ";
    constexpr std::string_view setsScaling = " Tz <";
    char line[7 * (fixedNumberMaxChars + 1) + setsMatrix.size() + setsScaling.size()];
    for (const PlacedWord& word : words) {
        codes_.clear();
        bool complete = !word.text.empty();
        for (const char32_t c : word.text) {
            const std::uint16_t code = codeOf(c);
            complete = complete && code != noCode;
            codes_.push_back(code);
        }
        if (!complete)
            continue;
        // The font is set at size 1 and the text matrix scales it to the word's size, on the
        // word's own baseline: readers give the word the box of the font's ascent and descent,
        // close to the box of most text faces.
        const double h = word.size;
        // Every code advances by one em: the horizontal scaling makes the word's letters as
        // wide as they were drawn, and a space after them reaches into the gap beyond.
        const std::size_t letters = word.text.size() - (word.text.back() == U' ' ? 1 : 0);
        const double naturalWidth = h * static_cast<double>(std::max<std::size_t>(letters, 1)) *
                                    glyphlessAdvance / glyphlessUnitsPerEm;
        char* end = line;
        for (const double m : {h * word.dx, h * word.dy, -h * word.dy, h * word.dx}) {
            end = writeFixed(end, m, 3);
            *end++ = ' ';
        }
        end = writeFixed(end, word.x, 2);
        *end++ = ' ';
        end = writeFixed(end, word.y, 2);
        end = std::copy(setsMatrix.begin(), setsMatrix.end(), end);
        end = writeFixed(end, 100 * word.width / naturalWidth, 2);
        end = std::copy(setsScaling.begin(), setsScaling.end(), end);
        content.append(line, end - line);
        const qsizetype hex = content.size();
        content.resize(hex + 4 * static_cast<qsizetype>(codes_.size()));
        char* digits = content.data() + hex;
        for (const std::uint16_t code : codes_)
            digits = writeHex16(digits, code);
        content.append("> Tj\n");
    }
    if (content.size() == start.size())
        return {};
    return content.append("ET\n");
}

QByteArray TextLayer::toUnicode() const {
    QByteArray map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // A block of single mappings may hold at most 100.
    constexpr std::size_t perBlock = 100;
    for (std::size_t first = 1; first < characters_.size(); first += perBlock) {
        const std::size_t last = std::min(characters_.size(), first + perBlock);
        map += QByteArray::number(static_cast<qulonglong>(last - first)) + " beginbfchar\n";
        for (std::size_t code = first; code < last; ++code)
            map += '<' + hex16(static_cast<unsigned>(code)) + "> <" + utf16Hex(characters_[code]) + ">\n";
        map += "endbfchar\n";
    }
    map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return map;
}

std::vector<QByteArray> TextLayer::fontObjects(int first) const {
    const int cidFont = first;
    const int descriptor = first + 1;
    const int fontFile = first + 2;
    const int cidToGID = first + 3;
    const int unicode = first + 4;
    const QByteArray baseName = "/QuillmoteGlyphless";

    // Every code in use shows glyph 1, the blank one; code 0 stays .notdef.
    QByteArray glyphs(2 * static_cast<qsizetype>(characters_.size()), '\0');
    for (qsizetype i = 3; i < glyphs.size(); i += 2)
        glyphs[i] = 1;
    const QByteArray font = glyphlessTrueType();
    const QByteArray box = "[0 " + QByteArray::number(glyphlessDescent) + " " +
                           QByteArray::number(glyphlessAdvance) + " " + QByteArray::number(glyphlessAscent) +
                           "]";
    return {
        "<< /Type /Font /Subtype /Type0 /BaseFont " + baseName + " /Encoding /Identity-H /DescendantFonts [" +
            reference(cidFont) + "] /ToUnicode " + reference(unicode) + " >>",
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + baseName +
            " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
            reference(descriptor) + " /DW " + QByteArray::number(glyphlessAdvance) + " /CIDToGIDMap " +
            reference(cidToGID) + " >>",
        "<< /Type /FontDescriptor /FontName " + baseName + " /Flags 4 /FontBBox " + box +
            " /ItalicAngle 0 /Ascent " + QByteArray::number(glyphlessAscent) + " /Descent " +
            QByteArray::number(glyphlessDescent) + " /CapHeight " + QByteArray::number(glyphlessAscent) +
            " /StemV 80 /FontFile2 " + reference(fontFile) + " >>",
        stream("/Length1 " + QByteArray::number(font.size()) + " /Filter /FlateDecode", deflated(font)),
        stream("/Filter /FlateDecode", deflated(glyphs)),
        stream("/Filter /FlateDecode", deflated(toUnicode())),
    };
}

}  // namespace quillmote::Compressor
