#pragma once

// Moving a view model from one batch to another: its connections to the old batch go, the
// new one is followed. QML may hand in any object (or none); anything but a Batch is none.

#include "batch/Batch.h"

#include <QObject>
#include <QPointer>

namespace quillmote {

// Points `slot` at `next`, disconnecting `receiver` from the batch it followed and calling
// `follow` with the new batch when there is one. Returns whether the batch changed.
template <typename Follow>
bool rebindBatch(QPointer<Batch>& slot, QObject* next, const QObject& receiver, Follow&& follow) {
    auto* typed = qobject_cast<Batch*>(next);
    if (typed == slot) {
        return false;
    }
    if (slot) {
        slot->disconnect(&receiver);
    }
    slot = typed;
    if (slot) {
        follow(*slot);
    }
    return true;
}

}  // namespace quillmote
