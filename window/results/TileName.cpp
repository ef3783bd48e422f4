#include "window/results/TileName.h"

#include "window/results/MiddleElision.h"

#include <QFontMetricsF>

namespace quillmote {

namespace {

bool isWordEnd(QChar c) {
    return c.isSpace() || c == u'-' || c == u'_' || c == u'.';
}

// Where the stem ends: before "-small" when the name has it, else before the extension.
qsizetype stemEnd(const QString& name) {
    const qsizetype small = name.lastIndexOf(QStringLiteral("-small"));
    if (small > 0) {
        return small;
    }
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? dot : name.size();
}

bool fits(const QString& text, const QFontMetricsF& metrics, qreal width) {
    return metrics.horizontalAdvance(text) <= width;
}

// The longest start of the stem that ends after a word, or the whole stem, and fits, as its
// length; 0 when none does. What follows the stem stays together on the second line.
qsizetype firstLineEnd(const QString& name, const QFontMetricsF& metrics, qreal width) {
    const qsizetype stem = stemEnd(name);
    for (qsizetype end = stem; end > 0; --end) {
        const bool afterWord = end == stem || (isWordEnd(name.at(end - 1)) && !isWordEnd(name.at(end)));
        if (afterWord && fits(name.left(end).trimmed(), metrics, width)) {
            return end;
        }
    }
    return 0;
}

QString oneLine(const QString& text, const QFont& font, qreal width) {
    return middleElided(text, font, width, 1);
}

}  // namespace

QString tileNameLines(const QString& name, const QFont& font, qreal width) {
    const QFontMetricsF metrics(font);
    if (width <= 0 || fits(name, metrics, width)) {
        return name;
    }
    qsizetype end = firstLineEnd(name, metrics, width);
    QString first;
    if (end > 0) {
        first = name.left(end).trimmed();
    } else {
        end = stemEnd(name);
        first = oneLine(name.left(end), font, width);
    }
    return first + u'\n' + oneLine(name.mid(end).trimmed(), font, width);
}

}  // namespace quillmote
