#pragma once

#include <span>

namespace quillmote::Compressor {

// One step of the ladder a copy asked to fit under a size is made on.
struct Rung {
    double dpi = 0;
    double jpegQuality = 0;  // a fraction of 1
    friend bool operator==(const Rung&, const Rung&) = default;
};

// From High Quality's resolution and quality down to the lowest that still reads, each
// rung smaller in both than the one before: Balanced and Low Size are rungs on the way,
// and steps of about a tenth of the file between rungs let a copy come close to its size.
// Never below 72 dpi, where small print stops being legible.
std::span<const Rung> fitLadder();

}  // namespace quillmote::Compressor
