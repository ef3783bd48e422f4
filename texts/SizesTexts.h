#pragma once

// The two texts of a copy's sizes, shown on its tile and inside the originalSmaller problem.

#include "core/Problem.h"

#include <QString>

namespace quillmote::texts {

// "{original} → {copy}"
QString sizesSummary(const Sizes& sizes);
// "{copy}, original {original}": what assistive technology reads for the summary.
QString spokenSizes(const Sizes& sizes);

}  // namespace quillmote::texts
