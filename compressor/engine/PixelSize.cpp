#include "compressor/engine/PixelSize.h"

#include "compressor/Compressor.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace quillmote::Compressor {

namespace {

bool fits(double w, double h) {
    return w * h <= maxPixelArea && std::max(w, h) <= maxPixelSide;
}

bool fitsAt(double width, double height, double dpi) {
    return fits(std::ceil(width * dpi / 72), std::ceil(height * dpi / 72));
}

// The bounds give a resolution the page fits at but for the rounding up of its sides; a
// few steps down from it find the whole one it does fit at.
double largestDPI(double width, double height) {
    double dpi = std::floor(std::min(72 * std::sqrt(maxPixelArea / (width * height)),
                                     72 * maxPixelSide / std::max(width, height)));
    while (dpi > 0 && !fitsAt(width, height, dpi))
        --dpi;
    return std::max(dpi, 0.0);
}

}  // namespace

PixelSize pixelSize(double width, double height, double dpi) {
    const double w = std::ceil(width * dpi / 72);
    const double h = std::ceil(height * dpi / 72);
    const auto size = [&] { return QStringLiteral("%1 x %2 pixels at %3 dpi").arg(w).arg(h).arg(dpi); };
    // Written so that NaN fails too.
    if (!(w > 0) || !(h > 0))
        throw Failure{Failure::Kind::Damaged, QStringLiteral("a page has no visible area: ") + size()};
    if (!fits(w, h))
        throw Failure{Failure::Kind::PageTooLarge, QStringLiteral("a page would be ") + size(),
                      largestDPI(width, height)};
    return {static_cast<std::int64_t>(w), static_cast<std::int64_t>(h)};
}

}  // namespace quillmote::Compressor
