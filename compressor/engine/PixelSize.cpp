#include "compressor/engine/PixelSize.h"

#include "core/Problem.h"

#include <algorithm>
#include <cmath>

namespace quillmote::Compressor {

PixelSize pixelSize(double width, double height, double dpi) {
    const double w = std::ceil(width * dpi / 72);
    const double h = std::ceil(height * dpi / 72);
    // Written so that NaN fails too.
    if (!(w > 0) || !(h > 0))
        throw Problem::unreadable();
    if (w * h > maxPixelArea)
        throw Problem::pageTooLarge();
    if (std::max(w, h) > maxPixelSide)
        throw Problem::pageTooLarge();
    return {static_cast<std::int64_t>(w), static_cast<std::int64_t>(h)};
}

}  // namespace quillmote::Compressor
