#include "batch/CopyName.h"

#include <QString>
#include <QTextBoundaryFinder>
#include <QUtf8StringView>

#include <functional>

namespace quillmote::CopyName {

namespace {

constexpr qsizetype maxStemUnits = 230;
constexpr qsizetype maxNameBytes = 255;

// Where a byte that is no part of valid UTF-8 goes in the text of a name: U+DC80 plus the
// byte, a lone surrogate that valid UTF-8 never decodes to, so the bytes come back exactly.
constexpr char16_t escapeBase = 0xDC00;

bool isEscapedByte(QChar c) {
    return c.unicode() >= escapeBase + 0x80 && c.unicode() <= escapeBase + 0xFF;
}

// How many bytes the UTF-8 sequence that starts with `lead` takes; 0 when no sequence does.
qsizetype sequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

QString textOf(const QByteArray& name) {
    QString text;
    for (qsizetype i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        const qsizetype length = sequenceLength(lead);
        const QByteArray sequence = name.mid(i, length);
        if (length > 0 && sequence.size() == length && QUtf8StringView(sequence).isValidUtf8()) {
            text += QString::fromUtf8(sequence);
            i += length;
        } else {
            text += QChar(static_cast<char16_t>(escapeBase + lead));
            ++i;
        }
    }
    return text;
}

QByteArray bytesOf(QStringView text) {
    QByteArray bytes;
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isEscapedByte(text[i]))
            continue;
        bytes += text.sliced(run, i - run).toUtf8();
        bytes += static_cast<char>(text[i].unicode() - escapeBase);
        run = i + 1;
    }
    return bytes + text.sliced(run).toUtf8();
}

// The longest prefix of `text` that ends on a grapheme boundary and satisfies `fits`.
QString cutAtGraphemes(const QString& text, const std::function<bool(QStringView)>& fits) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    // Position 0 ends the loop untested, so the result is empty when not even the first character
    // fits.
    while (finder.position() > 0 && !fits(QStringView(text).left(finder.position())))
        finder.toPreviousBoundary();
    return text.left(finder.position());
}

QByteArray withoutLastExtension(const QByteArray& name) {
    const qsizetype dot = name.lastIndexOf('.');
    return dot > 0 ? name.left(dot) : name;
}

}  // namespace

QByteArray stem(const QByteArray& sourceFileName) {
    return bytesOf(cutAtGraphemes(textOf(withoutLastExtension(sourceFileName)),
                                  [](QStringView prefix) { return prefix.size() <= maxStemUnits; }));
}

QByteArray candidate(const QByteArray& stem, std::int64_t n) {
    const QByteArray suffix =
        n == 1 ? QByteArray("-small.pdf") : "-small (" + QByteArray::number(n) + ").pdf";
    const qsizetype budget = maxNameBytes - suffix.size();
    return bytesOf(cutAtGraphemes(
               textOf(stem), [budget](QStringView prefix) { return bytesOf(prefix).size() <= budget; })) +
           suffix;
}

}  // namespace quillmote::CopyName
