/*
 * Computes a flight's place from the given time and destination alone, keeping no progress between
 * calls.
 */
#include "motion/FileMotion.h"

#include "motion/Easing.h"

#include <algorithm>

namespace quillmote {

FileMotion FileMotion::make(QPointF origin, double started, double duration) {
    return {.id = QUuid::createUuid(), .origin = origin, .started = started, .duration = duration};
}

double FileMotion::remaining(double now) const {
    return std::max(0.0, end() - now);
}

double FileMotion::timeUntilStart(double now) const {
    return std::max(0.0, started - now);
}

QPointF FileMotion::position(double at, QPointF destination) const {
    double progress = (at - started) / duration;
    // The negated test also catches NaN: with a duration of 0, asking exactly at the start gives 0
    // / 0 and so the origin, while any later time gives infinity, capped to 1, and so the
    // destination.
    if (!(progress > 0)) {
        progress = 0;
    }
    progress = std::min(progress, 1.0);
    // The ends exactly, with no rounding of the interpolation.
    if (progress == 0) {
        return origin;
    }
    if (progress == 1) {
        return destination;
    }
    return origin + easing()(progress) * (destination - origin);
}

}  // namespace quillmote
