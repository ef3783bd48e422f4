#include "compressor/engine/GlyphlessFont.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace quillmote::Compressor {

namespace {

// TrueType stores every number big-endian.
class Bytes {
public:
    Bytes& u16(unsigned value) {
        bytes_.append(static_cast<char>((value >> 8) & 0xff));
        bytes_.append(static_cast<char>(value & 0xff));
        return *this;
    }
    Bytes& i16(int value) { return u16(static_cast<unsigned>(value) & 0xffff); }
    Bytes& u32(std::uint32_t value) { return u16(value >> 16).u16(value & 0xffff); }
    Bytes& zeros(int count) {
        bytes_.append(count, '\0');
        return *this;
    }
    Bytes& raw(const QByteArray& bytes) {
        bytes_.append(bytes);
        return *this;
    }
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

constexpr int glyphCount = 2;
const QString familyName = QStringLiteral("QuillmoteGlyphless");

QByteArray head() {
    return Bytes()
        .u32(0x00010000)  // version
        .u32(0x00010000)  // font revision
        .u32(0)           // checksum adjustment, set once the whole font is known
        .u32(0x5F0F3CF5)  // magic number
        .u16(0x000B)      // baseline and left side bearing at 0, integer scaling
        .u16(glyphlessUnitsPerEm)
        .zeros(16)  // created and modified: unknown
        .i16(0)
        .i16(glyphlessDescent)
        .i16(glyphlessAdvance)
        .i16(glyphlessAscent)  // the font's box
        .u16(0)                // style: regular
        .u16(8)                // smallest readable size in pixels
        .i16(2)                // direction hint: left to right
        .i16(0)                // short offsets in loca
        .i16(0)                // glyph data format
        .bytes();
}

QByteArray hhea() {
    return Bytes()
        .u32(0x00010000)
        .i16(glyphlessAscent)
        .i16(glyphlessDescent)
        .i16(0)  // line gap
        .u16(glyphlessAdvance)
        .i16(0)  // minimum left side bearing
        .i16(0)  // minimum right side bearing
        .i16(0)  // largest extent
        .i16(1)  // caret slope: upright
        .i16(0)
        .i16(0)  // caret offset
        .zeros(8)
        .i16(0)  // metric data format
        .u16(glyphCount)
        .bytes();
}

QByteArray hmtx() {
    Bytes table;
    for (int glyph = 0; glyph < glyphCount; ++glyph)
        table.u16(glyphlessAdvance).i16(0);
    return table.bytes();
}

// Both glyphs are empty: each starts where the next does.
QByteArray loca() {
    return Bytes().zeros(2 * (glyphCount + 1)).bytes();
}

QByteArray maxp() {
    return Bytes()
        .u32(0x00010000)
        .u16(glyphCount)
        .zeros(2 * 4)  // points and contours, simple and composite
        .u16(2)        // zones
        .zeros(2 * 8)  // twilight points to component depth
        .bytes();
}

// Maps no character: the text reaches its blank glyph through the CID map, not a cmap. The
// one segment is the closing one every format 4 subtable ends with.
QByteArray cmap() {
    return Bytes()
        .u16(0)  // version
        .u16(1)  // one subtable:
        .u16(3)
        .u16(1)       // Windows, Unicode BMP
        .u32(12)      // at this offset
        .u16(4)       // format 4
        .u16(24)      // its length
        .u16(0)       // language
        .u16(2)       // segment count x 2
        .u16(2)       // search range
        .u16(0)       // entry selector
        .u16(0)       // range shift
        .u16(0xFFFF)  // end code
        .u16(0)       // reserved
        .u16(0xFFFF)  // start code
        .i16(1)       // delta: 0xFFFF goes to glyph 0
        .u16(0)       // range offset
        .bytes();
}

QByteArray name() {
    const std::array<std::pair<int, QString>, 4> names{{
        {1, familyName},
        {2, QStringLiteral("Regular")},
        {4, familyName},
        {6, familyName},
    }};
    Bytes records;
    Bytes strings;
    for (const auto& [id, text] : names) {
        Bytes utf16;
        for (const QChar c : text)
            utf16.u16(c.unicode());
        records.u16(3).u16(1).u16(0x0409).u16(id);
        records.u16(static_cast<unsigned>(utf16.bytes().size()))
            .u16(static_cast<unsigned>(strings.bytes().size()));
        strings.raw(utf16.bytes());
    }
    return Bytes()
        .u16(0)
        .u16(names.size())
        .u16(6 + 12 * names.size())
        .raw(records.bytes())
        .raw(strings.bytes())
        .bytes();
}

QByteArray os2() {
    return Bytes()
        .u16(1)                 // version
        .i16(glyphlessAdvance)  // average width
        .u16(400)               // weight: normal
        .u16(5)                 // width: normal
        .u16(0)                 // may be embedded without restriction
        .i16(650)
        .i16(600)
        .i16(0)
        .i16(75)  // subscript
        .i16(650)
        .i16(600)
        .i16(0)
        .i16(350)  // superscript
        .i16(50)
        .i16(250)   // strikeout
        .i16(0)     // family class
        .zeros(10)  // panose: any
        .zeros(16)  // Unicode ranges
        .raw("NONE")
        .u16(0x0040)  // regular
        .u16(0xFFFF)
        .u16(0xFFFF)  // first and last character: none mapped
        .i16(glyphlessAscent)
        .i16(glyphlessDescent)
        .i16(0)  // typographic line gap
        .u16(glyphlessAscent)
        .u16(-glyphlessDescent)  // Windows ascent and descent
        .zeros(8)                // code pages
        .bytes();
}

QByteArray post() {
    return Bytes()
        .u32(0x00030000)  // no glyph names
        .u32(0)           // italic angle
        .i16(-100)
        .i16(50)  // underline position and thickness
        .u32(0)   // proportional
        .zeros(16)
        .bytes();
}

std::uint32_t checksum(const QByteArray& bytes) {
    std::uint32_t sum = 0;
    for (qsizetype i = 0; i < bytes.size(); i += 4) {
        std::uint32_t word = 0;
        for (qsizetype j = 0; j < 4; ++j)
            word = (word << 8) | (i + j < bytes.size() ? static_cast<unsigned char>(bytes[i + j]) : 0u);
        sum += word;
    }
    return sum;
}

}  // namespace

QByteArray glyphlessTrueType() {
    struct Table {
        const char* tag;
        QByteArray data;
    };
    // In the order of their tags, as the table directory must list them.
    const std::vector<Table> tables{
        {"OS/2", os2()},  {"cmap", cmap()}, {"glyf", {}},     {"head", head()}, {"hhea", hhea()},
        {"hmtx", hmtx()}, {"loca", loca()}, {"maxp", maxp()}, {"name", name()}, {"post", post()},
    };
    const unsigned count = static_cast<unsigned>(tables.size());
    unsigned power = 1;
    unsigned exponent = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++exponent;
    }
    Bytes directory;
    directory.u32(0x00010000).u16(count).u16(power * 16).u16(exponent).u16(count * 16 - power * 16);
    Bytes body;
    std::uint32_t offset = 12 + 16 * count;
    qsizetype headOffset = 0;
    for (const Table& table : tables) {
        if (QByteArray(table.tag) == "head")
            headOffset = offset;
        directory.raw(QByteArray(table.tag, 4))
            .u32(checksum(table.data))
            .u32(offset)
            .u32(static_cast<std::uint32_t>(table.data.size()));
        QByteArray padded = table.data;
        padded.append((4 - padded.size() % 4) % 4, '\0');
        body.raw(padded);
        offset += static_cast<std::uint32_t>(padded.size());
    }
    QByteArray font = directory.bytes() + body.bytes();
    const std::uint32_t adjustment = 0xB1B0AFBA - checksum(font);
    for (int i = 0; i < 4; ++i)
        font[headOffset + 8 + i] = static_cast<char>((adjustment >> (24 - 8 * i)) & 0xff);
    return font;
}

}  // namespace quillmote::Compressor
