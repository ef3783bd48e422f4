#pragma once

#include <cstdint>

namespace quillmote::Compressor {

// The largest bitmap a page may need: 2^24 pixels (64 MiB at four bytes a pixel), and no
// side longer than 65,500 pixels. Both bounds are inclusive.
inline constexpr double maxPixelArea = 16777216;
inline constexpr double maxPixelSide = 65500;

struct PixelSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The bitmap size of a page of width x height points at `dpi`: each side rounded up, so the
// page fills the bitmap with no blank edge. Throws a Failure for a side that is not
// positive (or not a number) as Damaged, one past the bounds above as PageTooLarge.
PixelSize pixelSize(double width, double height, double dpi);

}  // namespace quillmote::Compressor
