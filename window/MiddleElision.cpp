/*
 * Shortens a text in the middle until it wraps to a given number of lines, by laying out trial
 * cuts and searching for the longest that fits.
 */
#include "window/MiddleElision.h"

#include <QTextLayout>

namespace quillmote {

int wrappedLineCount(const QString& text, const QFont& font, qreal width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    // createLine() returns an invalid line once the text is used up. Each line needs its width
    // before the next is created, since the width decides where the next one starts.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

namespace {

QString cut(const QString& text, qsizetype kept) {
    // The odd character goes to the head: 5 kept are 3 from the start and 2 from the end.
    const qsizetype head = (kept + 1) / 2;
    return text.left(head) + QChar(0x2026) + text.right(kept - head);
}

}  // namespace

QString middleElided(const QString& text, const QFont& font, qreal width, int maxLines) {
    if (width <= 0 || wrappedLineCount(text, font, width) <= maxLines) {
        return text;
    }
    // The longest cut that still fits; fewer kept characters never take more lines.
    qsizetype fits = 0;
    qsizetype tooLong = text.size();
    // fits stays below tooLong, and the loop ends when they are neighbours. With 10 characters of
    // which 6 fit, it tries 5, 7 and 6.
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        if (wrappedLineCount(cut(text, middle), font, width) <= maxLines) {
            fits = middle;
        } else {
            tooLong = middle;
        }
    }
    return cut(text, fits);
}

}  // namespace quillmote
