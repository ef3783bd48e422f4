/*
 * Moves a view model to another batch, emitting batchChanged before the derived values are
 * recomputed.
 */
#include "window/BatchBinding.h"

#include "window/BatchSlot.h"

namespace quillmote {

void BatchBinding::setBatch(QObject* batch) {
    if (!rebindBatch(batch_, batch, *this, [this](Batch& next) { follow(next); })) {
        return;
    }
    emit batchChanged();
    update();
}

}  // namespace quillmote
