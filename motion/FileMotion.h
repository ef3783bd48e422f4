#pragma once

// One flight of a document icon in a straight line: who it is, where it starts, when and for
// how long. Where it ends is given at each question, so that a flight can follow a target
// that moves while it is in the air. Times are seconds on a MotionClock.

#include <QPointF>
#include <QUuid>

namespace quillmote {

struct FileMotion {
    QUuid id;        // tells a flight from any other, even one with the same numbers
    QPointF origin;  // the icon's centre at the start, in the coordinates of the overlay it flies in
    double started = 0;
    double duration = 0;

    // A new flight with an identity of its own.
    static FileMotion make(QPointF origin, double started, double duration);

    double end() const { return started + duration; }
    // Seconds from `now` to the end, or to the start; never negative.
    double remaining(double now) const;
    double timeUntilStart(double now) const;
    // The icon's centre at time `at` on its way from the origin to `destination`: the origin
    // before the start, the destination from the end on, the shared easing in between.
    QPointF position(double at, QPointF destination) const;

    friend bool operator==(const FileMotion&, const FileMotion&) = default;
};

}  // namespace quillmote
