#pragma once

// A copy's file name over at most two lines of a tile. Where the name needs two lines, the
// first ends after a word: at a space, a hyphen, an underscore or a dot of the name. A name
// with no such break that fits is cut between its stem and what follows it ("-small.pdf" or
// the extension). What the second line cannot hold is cut in the middle, keeping the end.

#include <QFont>
#include <QString>

namespace quillmote {

// The lines joined by '\n': one line when the name fits, two otherwise.
QString tileNameLines(const QString& name, const QFont& font, qreal width);

}  // namespace quillmote
