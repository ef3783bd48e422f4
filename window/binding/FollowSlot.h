#pragma once

// An object a view model follows: the application's one batch, or the main area's motion.
// Every model keeps each object it follows in one of these, so that moving to another works
// the same everywhere: the model's connections to the previous one go, and the model
// connects to the new one.

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

namespace quillmote {

template <class Source>
class FollowSlot {
public:
    using Follow = std::function<void(Source&)>;

    // `model` receives every connection that `follow` makes to a source.
    FollowSlot(QObject& model, Follow follow) : model_(model), follow_(std::move(follow)) {}

    // None once the source is destroyed.
    Source* get() const { return source_; }

    // Follows `next` from now on, or nothing. Returns whether the source changed.
    bool set(Source* next) {
        if (next == source_) {
            return false;
        }
        if (source_) {
            source_->disconnect(&model_);
        }
        source_ = next;
        if (source_) {
            follow_(*source_);
        }
        return true;
    }

private:
    QObject& model_;
    Follow follow_;
    QPointer<Source> source_;
};

}  // namespace quillmote
