/*
 * Keeps the tiles' icons by url and, when asked, maps their bounds and the list's into the
 * overlay's coordinates, leaving out items that are gone.
 */
#include "window/content/ResultLocator.h"

namespace quillmote {

void ResultLocator::addIcon(const QUrl& url, QQuickItem* icon) {
    icons_.append({url, icon});
}

// Also clears entries for this url whose item is already destroyed; another live icon with the
// same url stays.
void ResultLocator::removeIcon(const QUrl& url, QQuickItem* icon) {
    icons_.removeIf(
        [&](const Icon& entry) { return entry.url == url && (entry.item == icon || !entry.item); });
}

std::optional<QRectF> ResultLocator::boundsInOverlay(QQuickItem* item) const {
    if (!item || !overlay_) {
        return std::nullopt;
    }
    return item->mapRectToItem(overlay_, QRectF(0, 0, item->width(), item->height()));
}

ResultLocations ResultLocator::locations() const {
    ResultLocations content;
    for (const Icon& icon : icons_) {
        if (const auto bounds = boundsInOverlay(icon.item)) {
            ResultLocations::reduce(content, {.viewport = std::nullopt, .icons = {{icon.url, *bounds}}});
        }
    }
    content.viewport = boundsInOverlay(viewport_);
    return content;
}

}  // namespace quillmote
