#include "motion/MotionClock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtGlobal>

#include <chrono>
#include <cmath>

namespace quillmote {

namespace {

// A wait is often dropped inside its own call, when the flight moves on to its next wait:
// the timer that is delivering the call goes only once it has returned.
struct DeleteLater {
    void operator()(QTimer* timer) const {
        timer->stop();
        timer->disconnect();
        timer->deleteLater();
    }
};

class TimerWait : public MotionClock::Wait {
public:
    TimerWait(std::chrono::milliseconds interval, std::function<void()> then) : timer_(new QTimer) {
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_.get(), &QTimer::timeout, std::move(then));
        timer_->start(interval);
    }

private:
    std::unique_ptr<QTimer, DeleteLater> timer_;
};

class SteadyClock : public MotionClock {
public:
    explicit SteadyClock(double slowdown) : slowdown_(slowdown) { elapsed_.start(); }

    double now() const override { return static_cast<double>(elapsed_.nsecsElapsed()) / 1e9 / slowdown_; }

    std::unique_ptr<Wait> after(double seconds, std::function<void()> then) override {
        // Rounded up: a wait that ends early would find its flight a hair short of its end.
        const auto interval =
            std::chrono::milliseconds(static_cast<long long>(std::ceil(seconds * slowdown_ * 1000)));
        return std::make_unique<TimerWait>(interval, std::move(then));
    }

private:
    QElapsedTimer elapsed_;
    double slowdown_;
};

double slowdownFromEnvironment() {
    bool ok = false;
    const double slowdown = qEnvironmentVariable("QUILLMOTE_MOTION_SLOWDOWN").toDouble(&ok);
    return ok && slowdown >= 1 ? slowdown : 1;
}

}  // namespace

MotionClock& MotionClock::standard() {
    static SteadyClock clock(slowdownFromEnvironment());
    return clock;
}

}  // namespace quillmote
