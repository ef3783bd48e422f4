#pragma once

// Cuts a text in the middle so that it fits in a number of wrapped lines, keeping its start
// and its end (a file's extension). Qt Quick elides only single lines in the middle.

#include <QFont>
#include <QString>

namespace quillmote {

// The number of lines text takes when wrapped at width, at word boundaries where it can.
int wrappedLineCount(const QString& text, const QFont& font, qreal width);

// text itself when it fits in maxLines lines of width; otherwise its start, "…" and its end,
// as much of both as fits.
QString middleElided(const QString& text, const QFont& font, qreal width, int maxLines);

}  // namespace quillmote
