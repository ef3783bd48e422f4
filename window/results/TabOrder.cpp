/*
 * Restacks an item after its parent's last child; that list is never empty, as it holds the item.
 */
#include "window/results/TabOrder.h"

namespace quillmote {

void TabOrder::moveToEnd(QQuickItem* item) const {
    if (!item || !item->parentItem()) {
        return;
    }
    const QList<QQuickItem*> siblings = item->parentItem()->childItems();
    if (siblings.last() != item) {
        item->stackAfter(siblings.last());
    }
}

}  // namespace quillmote
