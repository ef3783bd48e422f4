#pragma once

// The card background's animation clock: it turns the times of drawn frames into a slowly
// advancing animation time whose pace eases towards the speed asked for, and smooths the
// pointer's steering. It lives as long as the background does, so that its state survives
// every change of the view; advancing it does not by itself redraw anything.

#include <QPointF>
#include <QSizeF>

#include <optional>

namespace quillmote {

class TunnelClock {
public:
    // What the shader is given for one frame.
    struct Frame {
        double time = 0;   // main animation time
        double drift = 0;  // a second, faster-running animation time
        QPointF steer;     // the pointer's smoothed steering offset
        friend bool operator==(const Frame&, const Frame&) = default;
    };

    // A gap between frames longer than this (a pause, a hidden window, a dropped frame)
    // counts as this much, so that the picture never leaps.
    static constexpr double longestStep = 0.05;
    static constexpr double rateTimeConstant = 0.8;
    static constexpr double steerTimeConstant = 0.6;

    // Moves the clock to `now` (seconds) at the requested speed, steered towards `pointer`
    // (see pointer() below) or back to the centre without one, and returns the new frame.
    Frame advance(double now, double speed, std::optional<QPointF> pointer);

    const Frame& frame() const { return frame_; }
    double rate() const { return rate_; }
    std::optional<double> last() const { return last_; }

private:
    Frame frame_;
    std::optional<double> last_;
    double rate_ = 1.0;
};

// The pointer at `position` over an area of `size`, relative to the area's centre, in units
// of half its smaller side: (0, 0) at the centre, ±1 towards the middle of the nearer pair of
// edges. Absent without a position (no active window) or when it lies outside the area,
// whose right and bottom edges are outside.
std::optional<QPointF> pointer(QSizeF size, std::optional<QPointF> position);

}  // namespace quillmote
