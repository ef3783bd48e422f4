#pragma once

// The two texts of a copy's sizes, shown on its tile and inside the originalSmaller problem.

#include "batch/MixedPages.h"
#include "core/Problem.h"

#include <QString>

#include <optional>

namespace quillmote::texts {

// "{original} → {copy}"
QString sizesSummary(const Sizes& sizes);
// "{copy}, original {original}": what assistive technology reads for the summary.
QString spokenSizes(const Sizes& sizes);
// What a mixed copy did with its pages ("12 of 117 pages as pictures"); empty for a copy
// whose every page is a picture, as every copy was before there were mixed ones.
QString mixedPagesSummary(const std::optional<MixedPages>& mixed);
// That a copy of a source which needed a password needs none; empty for any other copy.
QString unlockedNote(bool unlocked);

}  // namespace quillmote::texts
