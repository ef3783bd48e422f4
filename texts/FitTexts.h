#pragma once

// What a copy asked to fit under a size says of it, on its tile and on the command line:
// the resolution and quality it was made at, or that it could not fit and the size it reached.

#include "batch/FittedCopy.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace quillmote::texts {

// "Fit under 5 MB": the choice in place of a preset's name, the size as the user would type it.
QString fitUnderName(std::int64_t targetSize);

// "Made at 110 dpi, quality 60%", of a copy that fits; the JPEG quality is a fraction of 1.
QString madeAtSummary(double dpi, double jpegQuality);

// "Could not fit under 2 MB: the smallest readable copy is 2.6 MB".
QString notFittedSummary(std::int64_t targetSize, std::int64_t copySize);

// Of a copy of `copySize` bytes, the one of the two above that `fit` calls for; empty for a
// copy made at a preset.
QString fitSummary(const std::optional<FittedCopy>& fit, std::int64_t copySize);

}  // namespace quillmote::texts
