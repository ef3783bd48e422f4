#include "compressor/engine/FitSearch.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace quillmote::Compressor {

namespace {

using Prediction = std::function<double(int rung)>;

// The highest rung in [from, to] whose prediction is at most `limit`, by halving: the
// predictions fall from rung to rung.
std::optional<int> highestUnder(int from, int to, double limit, const Prediction& predict) {
    std::optional<int> found;
    while (from <= to) {
        const int middle = from + (to - from) / 2;
        if (predict(middle) <= limit) {
            found = middle;
            to = middle - 1;
        } else {
            from = middle + 1;
        }
    }
    return found;
}

// On the last pass a miss can no longer be mended, so the step aims this much under the
// target: the measured ratio is off by a few hundredths at most.
constexpr double lastPassAim = 0.97;

}  // namespace

FitOutcome searchFit(int rungs, std::int64_t target, FitProbe& probe) {
    const int floor = rungs - 1;
    const auto limit = static_cast<double>(target);
    int rung = highestUnder(0, floor, limit, [&](int r) {
                   return static_cast<double>(probe.estimate(r).total());
               }).value_or(floor);
    FitCopy copy = probe.make(rung);
    int passes = 1;
    std::optional<int> fitting;  // the highest rung whose copy was seen to fit
    for (;;) {
        const bool fits = copy.bytes <= target;
        if (fits && (!fitting || rung < *fitting))
            fitting = rung;
        if (passes == maxFitPasses)
            break;
        // The estimate's pictures scaled to what this copy's pictures took; the rest as measured.
        const double scale = static_cast<double>(copy.pictureBytes) /
                             std::max<double>(1, static_cast<double>(probe.estimate(rung).pictureBytes));
        const Prediction predict = [&, fixed = copy.bytes - copy.pictureBytes](int r) {
            return static_cast<double>(fixed) + scale * static_cast<double>(probe.estimate(r).pictureBytes);
        };
        std::optional<int> next;
        if (fits) {
            const bool wellUnder = static_cast<double>(copy.bytes) < usedShare * limit;
            // A step up that missed needs one more pass to come back.
            if (!wellUnder || rung == 0 || passes + 1 == maxFitPasses)
                break;
            next = highestUnder(0, rung - 1, limit, predict);
        } else if (rung < floor) {
            const int lowest = fitting.value_or(floor);
            if (passes + 1 == maxFitPasses && fitting)
                next = *fitting;
            else
                next = highestUnder(rung + 1, lowest,
                                    passes + 1 == maxFitPasses ? lastPassAim * limit : limit, predict)
                           .value_or(lowest);
        }
        if (!next)
            break;
        rung = *next;
        copy = probe.make(rung);
        ++passes;
    }
    return {rung, copy.bytes <= target, copy.bytes, passes};
}

}  // namespace quillmote::Compressor
