/*
 * Ties a model to its batch through a slot; setting the same batch again has no effect.
 */
#include "window/binding/BatchBinding.h"

namespace quillmote {

BatchBinding::BatchBinding(QObject* parent)
    : QObject(parent), slot_(*this, [this](Batch& next) { follow(next); }) {}

void BatchBinding::setBatch(Batch* batch) {
    if (!slot_.set(batch)) {
        return;
    }
    batchSwitched();
    emit batchChanged();
}

}  // namespace quillmote
