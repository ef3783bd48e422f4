#pragma once

// A copy's file name over at most two lines of a tile. Where the name needs two lines, the
// first ends at the end of the stem, before "-small.pdf" (or the extension), or else after a
// word of the stem: at a space, a hyphen, an underscore or a dot. A stem too long for one line
// is cut in the middle there; what the second line cannot hold is cut in the middle too,
// keeping the end.

#include <QFont>
#include <QString>

namespace quillmote {

// The lines joined by '\n': one line when the name fits, two otherwise.
QString tileNameLines(const QString& name, const QFont& font, qreal width);

}  // namespace quillmote
