#pragma once

// The two texts of a copy's sizes, shown on its tile and inside the originalSmaller problem.

#include "core/Problem.h"

#include <QString>

namespace quillmote {

// "{original} → {copy}"
QString summary(const Sizes& sizes);
// "{copy}, original {original}": what assistive technology reads for the summary.
QString spokenDescription(const Sizes& sizes);

}  // namespace quillmote
