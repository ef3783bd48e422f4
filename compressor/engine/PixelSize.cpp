/*
 * Turns a page's size in points into whole pixels, or throws Failure when there is no area or too
 * much of it.
 */
#include "compressor/engine/PixelSize.h"

#include "compressor/Compressor.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace quillmote::Compressor {

PixelSize pixelSize(double width, double height, double dpi) {
    // A point is 1/72 inch: at 144 dpi, 595.2 points are 1190.4 pixels, rounded up to 1191.
    const double w = std::ceil(width * dpi / 72);
    const double h = std::ceil(height * dpi / 72);
    const auto size = [&] { return QStringLiteral("%1 x %2 pixels at %3 dpi").arg(w).arg(h).arg(dpi); };
    // Written so that NaN fails too.
    if (!(w > 0) || !(h > 0))
        throw Failure{Failure::Kind::Damaged, QStringLiteral("a page has no visible area: ") + size()};
    // Compared as doubles, so a huge or infinite size is refused before the casts below could
    // overflow.
    if (w * h > maxPixelArea || std::max(w, h) > maxPixelSide)
        throw Failure{Failure::Kind::PageTooLarge, QStringLiteral("a page would be ") + size()};
    return {static_cast<std::int64_t>(w), static_cast<std::int64_t>(h)};
}

}  // namespace quillmote::Compressor
