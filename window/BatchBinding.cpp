#include "window/BatchBinding.h"

namespace quillmote {

void BatchBinding::setBatch(QObject* batch) {
    auto* typed = qobject_cast<Batch*>(batch);
    if (typed == batch_) {
        return;
    }
    if (batch_) {
        disconnect(batch_, nullptr, this, nullptr);
    }
    batch_ = typed;
    if (batch_) {
        follow(*batch_);
    }
    emit batchChanged();
    update();
}

}  // namespace quillmote
