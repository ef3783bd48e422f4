#pragma once

// The batch a view model follows. Every model that follows the application's one batch keeps
// it in one of these, so that moving to another batch works the same everywhere: the model's
// connections to the previous batch go, and the model connects to the new one.

#include "batch/Batch.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

namespace quillmote {

class BatchSlot {
public:
    using Follow = std::function<void(Batch&)>;

    // `model` receives every connection that `follow` makes to a batch.
    BatchSlot(QObject& model, Follow follow) : model_(model), follow_(std::move(follow)) {}

    // None once the batch is destroyed.
    Batch* get() const { return batch_; }

    // Follows `next` from now on, or no batch. Returns whether the batch changed.
    bool set(Batch* next) {
        if (next == batch_) {
            return false;
        }
        if (batch_) {
            batch_->disconnect(&model_);
        }
        batch_ = next;
        if (batch_) {
            follow_(*batch_);
        }
        return true;
    }

private:
    QObject& model_;
    Follow follow_;
    QPointer<Batch> batch_;
};

}  // namespace quillmote
