#include "compressor/engine/FitSearch.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace quillmote::Compressor {

namespace {

using Prediction = std::function<double(int rung)>;

// What each rung takes off the one above it, about (the ladder is made so): the guess of
// where a prediction crosses the limit while only one prediction has been seen.
constexpr double typicalStep = 0.9;

// The highest rung in [from, to] whose prediction is at most `limit`, the predictions
// falling from rung to rung. Each prediction may cost drawing pages, so the rungs asked
// about are guessed on a straight line through the logarithms of the predictions, starting
// at `start`: a few rungs near the answer rather than a halving across the whole ladder.
// The line runs through the two predictions either side of the answer once both sides have
// been seen, and the two seen last before that (or one, with the typical step); a guess
// that lands on the same side twice running is followed by a halving, so that a bent line
// cannot creep towards the answer one rung at a time. Where the line says the rung above
// the highest seen under the limit is over it, that rung is not asked about: the answer may
// then be a rung too low, which the copy made at it shows.
std::optional<int> highestUnder(int from, int to, double limit, const Prediction& predict, int start) {
    // The answer is in (over, under]: over is the lowest rung seen above the limit, or
    // from - 1; under the highest seen at or under it, or to + 1 (none fits).
    int over = from - 1;
    int under = to + 1;
    double overLog = 0;
    double underLog = 0;
    const double limitLog = std::log(std::max(limit, 1.0));
    std::optional<std::pair<int, double>> previous;  // the rung asked about before, and its logarithm
    std::optional<bool> lastFitted;
    bool halve = false;
    int next = std::clamp(start, from, to);
    while (under - over > 1) {
        const double value = predict(next);
        const double valueLog = std::log(std::max(value, 1.0));
        const bool fitted = value <= limit;
        if (fitted) {
            under = next;
            underLog = valueLog;
        } else {
            over = next;
            overLog = valueLog;
        }
        if (under - over <= 1)
            break;
        const bool bracketed = over >= from && under <= to;
        halve = bracketed && !halve && lastFitted == fitted;
        lastFitted = fitted;
        double guess = over + (under - over) / 2.0;
        if (!halve) {
            double slope = std::log(typicalStep);  // of the logarithm, per rung
            int base = next;
            double baseLog = valueLog;
            if (bracketed) {
                slope = (underLog - overLog) / (under - over);
                base = over;
                baseLog = overLog;
            } else if (previous && previous->second != valueLog) {
                slope = (valueLog - previous->second) / (next - previous->first);
            }
            if (slope < 0)
                guess = base + (limitLog - baseLog) / slope;
        }
        const int wanted = static_cast<int>(std::ceil(guess - 1e-9));
        // The line puts the rung above the highest seen under the limit over it: that rung is
        // taken without asking, as a copy made there measures what the estimate missed.
        if (!halve && under <= to && wanted >= under)
            break;
        previous = std::pair{next, valueLog};
        next = std::clamp(wanted, over + 1, under - 1);
    }
    if (under > to)
        return std::nullopt;
    return under;
}

// Where the search goes on from what the forecast said: the rung to ask about first, and
// the rungs the answer is among, from those the forecast led it to estimate.
struct Start {
    int rung = 0;
    int from = 0;
    int to = 0;
};

// The forecast set to the floor's estimate, its level being off by a third at times and its
// growth up the ladder by as much for a photograph: the growth is fitted too, a power of
// the forecast's, through the floor and the one rung asked about on the forecast's word,
// unless that rung fits so closely that the one above it is over by the typical step.
Start forecastStart(int floor, double limit, FitProbe& probe) {
    const double floorSeen = static_cast<double>(probe.estimate(floor).total());
    // Nothing fits, or the rung above the floor is over the limit by the typical step.
    if (floorSeen > typicalStep * limit)
        return {floor, 0, floor};
    const auto forecastAt = [&](int rung) { return std::max<double>(1, probe.forecast(rung).value_or(0)); };
    const double floorForecast = forecastAt(floor);
    const auto highestPredictedUnder = [&](double power, int from, int to) {
        int rung = from;
        while (rung < to && floorSeen * std::pow(forecastAt(rung) / floorForecast, power) > limit)
            ++rung;
        return rung;
    };
    const int first = highestPredictedUnder(1, 0, floor);
    const double grown = forecastAt(first) / floorForecast;
    if (first == floor || grown <= 1)
        return {first, 0, floor};
    const double seen = static_cast<double>(probe.estimate(first).total());
    const bool fitted = seen <= limit;
    if (fitted && seen >= typicalStep * limit)
        return {first, 0, first};
    const int from = fitted ? 0 : first + 1;
    const int to = fitted ? first : floor;
    const double power = std::log(std::max(seen, floorSeen) / floorSeen) / std::log(grown);
    return {highestPredictedUnder(power, from, to), from, to};
}

// On the last pass a miss can no longer be mended, so the step aims this much under the
// target: the measured ratio is off by a few hundredths at most.
constexpr double lastPassAim = 0.97;

}  // namespace

FitOutcome searchFit(int rungs, std::int64_t target, FitProbe& probe) {
    const int floor = rungs - 1;
    const auto limit = static_cast<double>(target);
    // Without a forecast the search starts at the floor: the cheapest rung to draw, and the
    // one that tells at once when nothing fits.
    const Start start = probe.forecast(floor) ? forecastStart(floor, limit, probe) : Start{floor, 0, floor};
    int rung = highestUnder(
                   start.from, start.to, limit,
                   [&](int r) { return static_cast<double>(probe.estimate(r).total()); }, start.rung)
                   .value_or(start.to);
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
            next = highestUnder(0, rung - 1, limit, predict, rung - 1);
        } else if (rung < floor) {
            const int lowest = fitting.value_or(floor);
            if (passes + 1 == maxFitPasses && fitting)
                next = *fitting;
            else
                next =
                    highestUnder(rung + 1, lowest, passes + 1 == maxFitPasses ? lastPassAim * limit : limit,
                                 predict, rung + 1)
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
