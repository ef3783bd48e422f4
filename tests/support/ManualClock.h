#pragma once

// A motion clock that moves only when the test moves it: advance() makes every wait that
// falls due on the way, in the order of their times, at their own times.

#include "motion/MotionClock.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <utility>

class ManualClock : public quillmote::MotionClock {
public:
    // Not at zero, so that a flight's start in "the distant past" is not mistaken for it.
    explicit ManualClock(double start = 1000) : now_(start) {}

    double now() const override { return now_; }

    std::unique_ptr<Wait> after(double seconds, std::function<void()> then) override {
        const Key key{now_ + seconds, next_++};
        waits_->emplace(key, std::move(then));
        return std::make_unique<Pending>(waits_, key);
    }

    void advance(double seconds) {
        const double until = now_ + seconds;
        while (!waits_->empty() && waits_->begin()->first.first <= until) {
            auto due = waits_->begin();
            now_ = std::max(now_, due->first.first);
            std::function<void()> then = std::move(due->second);
            waits_->erase(due);
            then();
        }
        now_ = until;
    }

    std::size_t pendingWaits() const { return waits_->size(); }

private:
    using Key = std::pair<double, long>;
    using Waits = std::map<Key, std::function<void()>>;

    class Pending : public Wait {
    public:
        Pending(std::shared_ptr<Waits> waits, Key key) : waits_(std::move(waits)), key_(key) {}
        ~Pending() override { waits_->erase(key_); }

    private:
        std::shared_ptr<Waits> waits_;
        Key key_;
    };

    double now_;
    long next_ = 0;
    std::shared_ptr<Waits> waits_ = std::make_shared<Waits>();
};
