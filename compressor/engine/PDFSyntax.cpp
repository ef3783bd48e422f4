/*
 * Builds PDF value spellings as byte arrays and leaves writing them out to the caller; textString
 * hands its printable ASCII case to byteString for escaping.
 */
#include "compressor/engine/PDFSyntax.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace quillmote::Compressor::pdf {

QByteArray points(double value) {
    char text[64];
    // Any finite float fits in 64 characters, even without an exponent, so the result's error code
    // is not consulted.
    const auto end =
        std::to_chars(text, text + sizeof text, static_cast<float>(value), std::chars_format::fixed);
    return QByteArray(text, end.ptr - text);
}

QByteArray reference(int object) {
    return QByteArray::number(object) + " 0 R";
}

QByteArray textString(const QString& text) {
    const bool printable = std::all_of(text.begin(), text.end(),
                                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
    // An empty string counts as printable and becomes "()"; "é" does not, and becomes <FEFF00E9>.
    if (printable)
        return byteString(text.toLatin1());
    QByteArray utf16("\xFE\xFF", 2);
    utf16.reserve(2 + 2 * text.size());
    for (const QChar c : text) {
        utf16 += static_cast<char>(c.unicode() >> 8);
        utf16 += static_cast<char>(c.unicode() & 0xFF);
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

QByteArray byteString(const QByteArray& bytes) {
    QByteArray out("(");
    out.reserve(bytes.size() + 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escape[5];
            // Always three octal digits, so a digit that follows is not read as part of the
            // escape: a newline before "1" gives \0121.
            std::snprintf(escape, sizeof escape, "\\%03o", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + ')';
}

QByteArray stream(const QByteArray& entries, const QByteArray& data) {
    // /Length counts only data, not the line break added before endstream.
    return "<<" + (entries.isEmpty() ? QByteArray() : ' ' + entries) + " /Length " +
           QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

}  // namespace quillmote::Compressor::pdf
