#include "compressor/engine/FitLadder.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace quillmote::Compressor {

namespace {

// The presets the ladder passes through (High Quality, Balanced, Low Size) and the floor,
// with how many rungs lead from each to the next: resolution falls geometrically and
// quality linearly between them, so that each step takes off a similar share of the file.
struct Anchor {
    Rung rung;
    int stepsToNext = 0;
};
constexpr std::array anchors{Anchor{{200, 0.88}, 8}, Anchor{{144, 0.75}, 9}, Anchor{{96, 0.55}, 7},
                             Anchor{{72, 0.45}, 0}};

constexpr std::size_t rungCount = [] {
    std::size_t count = 1;
    for (const Anchor& anchor : anchors)
        count += static_cast<std::size_t>(anchor.stepsToNext);
    return count;
}();

std::array<Rung, rungCount> makeLadder() {
    std::array<Rung, rungCount> ladder{};
    std::size_t next = 0;
    for (std::size_t a = 0; a + 1 < anchors.size(); ++a) {
        const Rung from = anchors[a].rung;
        const Rung to = anchors[a + 1].rung;
        const int steps = anchors[a].stepsToNext;
        for (int step = 0; step < steps; ++step) {
            const double t = static_cast<double>(step) / steps;
            ladder[next++] = {
                std::round(from.dpi * std::pow(to.dpi / from.dpi, t)),
                std::round((from.jpegQuality + (to.jpegQuality - from.jpegQuality) * t) * 100) / 100};
        }
    }
    ladder[next] = anchors.back().rung;
    return ladder;
}

}  // namespace

std::span<const Rung> fitLadder() {
    static const std::array<Rung, rungCount> ladder = makeLadder();
    return ladder;
}

}  // namespace quillmote::Compressor
