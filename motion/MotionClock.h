#pragma once

// The time of the motion layer: seconds on a monotonic clock, and waits on it. The window's
// flights and fades read one clock, so that a test can stand a clock of its own in for the
// real one and step through a flight without waiting.

#include <functional>
#include <memory>

namespace quillmote {

class MotionClock {
public:
    // A pending call of after(); dropping it cancels the call.
    class Wait {
    public:
        virtual ~Wait() = default;
    };

    virtual ~MotionClock() = default;

    virtual double now() const = 0;
    // Calls `then` on the main thread once `seconds` have passed, never before control has
    // returned to the event loop (or, on a test's clock, to the test).
    [[nodiscard]] virtual std::unique_ptr<Wait> after(double seconds, std::function<void()> then) = 0;

    // The monotonic clock of the process. QUILLMOTE_MOTION_SLOWDOWN=N makes it run N times
    // slower than real time, for looking at a flight frame by frame.
    static MotionClock& standard();
};

}  // namespace quillmote
