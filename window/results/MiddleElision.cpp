#include "window/results/MiddleElision.h"

#include <QList>
#include <QTextBoundaryFinder>
#include <QTextLayout>

namespace quillmote {

int wrappedLineCount(const QString& text, const QFont& font, qreal width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

namespace {

// Where text may be cut without splitting what the reader sees as one character: a surrogate
// pair, a letter and its accents, a flag or a joined emoji. The first is 0, the last its size.
QList<qsizetype> graphemeBoundaries(const QString& text) {
    QList<qsizetype> boundaries{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        boundaries.push_back(at);
    }
    return boundaries;
}

// The first and last graphemes of text, kept of them in all, around "…".
QString cut(const QString& text, const QList<qsizetype>& boundaries, qsizetype kept) {
    const qsizetype graphemes = boundaries.size() - 1;
    const qsizetype head = (kept + 1) / 2;
    return text.left(boundaries.at(head)) + QChar(0x2026) +
           text.mid(boundaries.at(graphemes - (kept - head)));
}

}  // namespace

QString middleElided(const QString& text, const QFont& font, qreal width, int maxLines) {
    if (width <= 0 || wrappedLineCount(text, font, width) <= maxLines) {
        return text;
    }
    const QList<qsizetype> boundaries = graphemeBoundaries(text);
    // The longest cut that still fits; fewer kept graphemes never take more lines.
    qsizetype fits = 0;
    qsizetype tooLong = boundaries.size() - 1;
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        if (wrappedLineCount(cut(text, boundaries, middle), font, width) <= maxLines) {
            fits = middle;
        } else {
            tooLong = middle;
        }
    }
    return cut(text, boundaries, fits);
}

}  // namespace quillmote
