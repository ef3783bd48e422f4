#pragma once

// What the window and the command line say about a problem. Plain strings, not translated:
// they describe the file, like the sizes inside them.

#include "core/Problem.h"

#include <QString>

namespace quillmote::texts {

QString problemTitle(const Problem& problem);
QString problemAdvice(const Problem& problem);
// Where a setting could have avoided the problem, the line that names it; else empty. A copy
// no smaller than its source may be, with "Pictures only where smaller" off.
QString problemHint(const Problem& problem, bool mixedPages);
// What assistive technology reads for the advice line.
QString spokenAdvice(const Problem& problem);
// The spoken announcement when a batch stops at the file named fileName, ending with how many
// files come after it (filesAfter of the status texts) where that is not empty.
QString problemAnnouncement(const Problem& problem, const QString& fileName, const QString& filesAfter = {});

}  // namespace quillmote::texts
