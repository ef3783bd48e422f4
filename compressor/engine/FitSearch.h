#pragma once

#include <cstdint>
#include <optional>

namespace quillmote::Compressor {

// A copy's size at a rung of the ladder as the estimator foresees it: what every rung
// takes alike (the file's header, cross-reference and pages' objects, the text layer, the
// pages kept as they are) and what the pictures take at this rung.
struct FitEstimate {
    std::int64_t fixedBytes = 0;
    std::int64_t pictureBytes = 0;
    std::int64_t total() const { return fixedBytes + pictureBytes; }
    friend bool operator==(const FitEstimate&, const FitEstimate&) = default;
};

// A whole copy made at a rung: its size, and what of it its pictures take.
struct FitCopy {
    std::int64_t bytes = 0;
    std::int64_t pictureBytes = 0;
    friend bool operator==(const FitCopy&, const FitCopy&) = default;
};

// What the search asks of an engine. Rungs are indices into the ladder, 0 the highest;
// each rung's estimate is no larger than the one above it. Both may throw (Cancelled, a
// Failure), which ends the search.
class FitProbe {
public:
    virtual ~FitProbe() = default;
    virtual FitEstimate estimate(int rung) = 0;
    // A rough size of the copy at `rung` that costs next to nothing once known, falling from
    // rung to rung as the estimates do, or none: the search asks its first estimate at the
    // rung this puts under the target rather than at the floor, as each estimate may cost
    // drawing pages at its rung.
    virtual std::optional<std::int64_t> forecast(int /*rung*/) { return std::nullopt; }
    // Makes the copy at `rung` in place of any made before.
    virtual FitCopy make(int rung) = 0;
};

// Whole copies a search makes at most: one at the estimate's rung, one stepped from what
// that copy measured, and one more after a step up that missed or a step down that did.
inline constexpr int maxFitPasses = 3;

// A copy that fits in less than this share of its size could have been made at a higher
// rung, if there is one: the search then steps up.
inline constexpr double usedShare = 0.85;

struct FitOutcome {
    int rung = 0;       // of the copy made last, the one that stays
    bool fits = false;  // its size is at most the target
    std::int64_t bytes = 0;
    int passes = 0;
    friend bool operator==(const FitOutcome&, const FitOutcome&) = default;
};

// Finds the highest of `rungs` rungs whose copy fits under `target` bytes: the rung the
// estimate puts under it (asked first where the forecast puts the answer, when there is
// one), then, while passes are left, a step from the copy's measured size when it missed
// (it is over the target, or well under it with a higher rung that should fit), the
// estimate's share of the pictures scaled to what the copy's pictures took. A step up is
// taken only with a pass left to come back. When nothing fits, the copy stays at the
// lowest rung tried, and fits is false.
FitOutcome searchFit(int rungs, std::int64_t target, FitProbe& probe);

}  // namespace quillmote::Compressor
