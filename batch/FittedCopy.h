#pragma once

#include <cstdint>

namespace quillmote {

// What a copy asked to fit under a size was made at, and whether it fits: when even the
// lowest readable resolution and quality do not, the copy is the smallest readable one. The
// batch's own record of the engine's answer, so that the texts can tell it.
struct FittedCopy {
    double dpi = 0;
    double jpegQuality = 0;  // a fraction of 1
    std::int64_t targetSize = 0;
    bool fits = false;
    friend bool operator==(const FittedCopy&, const FittedCopy&) = default;
};

}  // namespace quillmote
