/*
 * Follows a PDF's cross-reference sections from the last startxref, reading a bounded block at
 * each offset, and reports the first stream whose /W holds a field wider than eight bytes or not a
 * number. Offsets still to visit lie on a stack, and a set of those visited keeps a chain that
 * loops back from running on. The parsing is by pattern over Latin-1 text and needs no MuPDF
 * context. What cannot be found or read counts as no problem, so nullopt does not vouch for the
 * file.
 */
#include "compressor/engine/CrossReference.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

#include <set>
#include <vector>

namespace quillmote::Compressor {

namespace {

// Enough of the file's end to hold startxref, and of a cross-reference stream's start to
// hold its dictionary.
constexpr qint64 tailBytes = 1024;
constexpr qint64 dictionaryBytes = 4096;
// Chains longer than this are left to MuPDF, which checks them itself.
constexpr int maxSections = 64;
// A field holds at most a 64-bit number.
constexpr qint64 maxFieldWidth = 8;

QByteArray readAt(QIODevice& file, qint64 offset, qint64 bytes) {
    // Empty for a negative offset or a failed seek; the patterns then find nothing and the walk
    // goes on.
    if (offset < 0 || !file.seek(offset))
        return {};
    return file.read(bytes);
}

std::optional<qint64> startxref(QIODevice& file) {
    const qint64 size = file.size();
    const QByteArray tail = readAt(file, std::max<qint64>(0, size - tailBytes), tailBytes);
    static const QRegularExpression pattern(QStringLiteral("startxref\\s+(\\d{1,18})"));
    QRegularExpressionMatch last;
    // An incrementally updated file can hold several startxref entries, and the last is the
    // current one. At most eighteen digits are captured, which fit a qint64.
    for (auto it = pattern.globalMatch(QString::fromLatin1(tail)); it.hasNext();)
        last = it.next();
    if (!last.hasMatch())
        return std::nullopt;
    return last.captured(1).toLongLong();
}

// The offsets a section's dictionary chains to.
std::vector<qint64> chained(const QString& dictionary) {
    static const QRegularExpression pattern(QStringLiteral("/(?:Prev|XRefStm)\\s+(\\d{1,18})"));
    std::vector<qint64> offsets;
    for (auto it = pattern.globalMatch(dictionary); it.hasNext();)
        offsets.push_back(it.next().captured(1).toLongLong());
    return offsets;
}

// The widths when one of them is absurd.
std::optional<QString> absurdWidths(const QString& dictionary) {
    static const QRegularExpression pattern(QStringLiteral("/W\\s*\\[([^\\]]*)\\]"));
    const QRegularExpressionMatch match = pattern.match(dictionary);
    if (!match.hasMatch())
        return std::nullopt;
    const QStringList widths = match.captured(1).simplified().split(' ', Qt::SkipEmptyParts);
    for (const QString& width : widths) {
        bool number = false;
        const qint64 value = width.toLongLong(&number);
        // A number too long for 64 bits fails to convert and is caught here too. [1 2 1] passes;
        // [1 99 1] is returned as "1 99 1".
        if (!number || value > maxFieldWidth)
            return widths.join(' ');
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> crossReferenceProblem(QIODevice& file) {
    const std::optional<qint64> start = startxref(file);
    if (!start)
        return std::nullopt;
    std::vector<qint64> pending{*start};
    std::set<qint64> seen;
    while (!pending.empty() && static_cast<int>(seen.size()) < maxSections) {
        const qint64 offset = pending.back();
        pending.pop_back();
        if (!seen.insert(offset).second)
            continue;
        const QString text = QString::fromLatin1(readAt(file, offset, dictionaryBytes));
        // A stream's dictionary ends where its data starts; a table's trailer follows it.
        const qsizetype streamAt = text.indexOf(QLatin1String("stream"));
        const qsizetype trailerAt = text.indexOf(QLatin1String("trailer"));
        QString dictionary;
        if (text.trimmed().startsWith(QLatin1String("xref"))) {
            // Without a trailer in the bytes read there is no dictionary to follow, so this branch
            // ends while other pending offsets are still visited.
            if (trailerAt < 0)
                continue;
            dictionary = text.mid(trailerAt);
        } else {
            dictionary = text.left(streamAt < 0 ? text.size() : streamAt);
            // Only a dictionary naming /XRef is judged, since /W means something else elsewhere,
            // such as glyph widths in a font, where 500 is ordinary.
            const auto widths =
                dictionary.contains(QLatin1String("/XRef")) ? absurdWidths(dictionary) : std::nullopt;
            if (widths)
                return QStringLiteral(
                           "the cross-reference stream's field widths [%1] are past the %2 bytes a "
                           "field can need")
                    .arg(*widths)
                    .arg(maxFieldWidth);
        }
        for (const qint64 next : chained(dictionary))
            pending.push_back(next);
    }
    return std::nullopt;
}

}  // namespace quillmote::Compressor
