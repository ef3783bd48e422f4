/*
 * Both cuts use one helper that steps back from the end of the text until the caller's size test
 * passes, so no surrogate pair or combining sequence is split.
 */
#include "batch/CopyName.h"

#include <QTextBoundaryFinder>

#include <functional>

namespace quillmote::CopyName {

namespace {

constexpr qsizetype maxStemUnits = 230;
constexpr qsizetype maxNameBytes = 255;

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

QString withoutLastExtension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot does not count: ".pdf" stays whole instead of giving an empty stem.
    return dot > 0 ? name.left(dot) : name;
}

}  // namespace

QString stem(const QString& sourceFileName) {
    return cutAtGraphemes(withoutLastExtension(sourceFileName),
                          [](QStringView prefix) { return prefix.size() <= maxStemUnits; });
}

QString candidate(const QString& stem, std::int64_t n) {
    const QString suffix = n == 1 ? QStringLiteral("-small.pdf") : QStringLiteral("-small (%1).pdf").arg(n);
    // For n = 1 the suffix takes 10 bytes and leaves 245; a stem of 230 UTF-16 units can still
    // exceed that in UTF-8.
    const qsizetype budget = maxNameBytes - suffix.toUtf8().size();
    return cutAtGraphemes(stem, [budget](QStringView prefix) { return prefix.toUtf8().size() <= budget; }) +
           suffix;
}

}  // namespace quillmote::CopyName
