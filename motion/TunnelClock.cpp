/*
 * Turns frame times and a requested speed into smoothed animation values, and pointer positions
 * into centred coordinates. Each advance limits the elapsed time, eases the rate, moves both
 * animation times by it and eases the steering.
 */
#include "motion/TunnelClock.h"

#include "motion/HalfOpenArea.h"

#include <algorithm>
#include <cmath>

namespace quillmote {

namespace {

// How far a value eased with time constant `tau` moves towards its target in `dt`.
double easedShare(double dt, double tau) {
    // Exponential easing does not depend on the frame rate: two half steps leave the same
    // remainder as one whole step.
    return 1 - std::exp(-dt / tau);
}

constexpr double timePerRate = 0.1;
constexpr double driftPerRate = 0.3;
constexpr double steerPerPointer = 0.25;

}  // namespace

TunnelClock::Frame TunnelClock::advance(double now, double speed, std::optional<QPointF> pointer) {
    double dt = 0;
    if (last_) {
        const double elapsed = now - *last_;
        // The first frame, or a time that runs backwards, gives a step of 0 and moves nothing.
        dt = elapsed <= 0 ? 0 : std::min(elapsed, longestStep);
    }
    last_ = now;

    rate_ += (speed - rate_) * easedShare(dt, rateTimeConstant);
    frame_.time += rate_ * dt * timePerRate;
    frame_.drift += rate_ * dt * driftPerRate;

    const QPointF target = pointer ? *pointer * steerPerPointer : QPointF();
    frame_.steer += (target - frame_.steer) * easedShare(dt, steerTimeConstant);
    return frame_;
}

std::optional<QPointF> pointer(QSizeF size, std::optional<QPointF> position) {
    if (!position) {
        return std::nullopt;
    }
    const QPointF p = *position;
    if (!liesIn(QRectF(QPointF(), size), p)) {
        return std::nullopt;
    }
    // In a 400 by 200 area the scale is 100, so (300, 100) becomes (1, 0). The floor of 1 avoids
    // dividing by almost nothing.
    const double scale = std::max(std::min(size.width(), size.height()) * 0.5, 1.0);
    return QPointF((p.x() - size.width() * 0.5) / scale, (p.y() - size.height() * 0.5) / scale);
}

}  // namespace quillmote
