/*
 * Merges reported tile and list positions and finds where a copy's flight can head.
 */
#include "motion/ResultLocations.h"

#include "motion/HalfOpenArea.h"

namespace quillmote {

void ResultLocations::reduce(ResultLocations& value, const ResultLocations& next) {
    if (next.viewport) {
        value.viewport = next.viewport;
    }
    for (auto icon = next.icons.cbegin(); icon != next.icons.cend(); ++icon) {
        // Inserting under an existing key replaces its value, so the later position wins.
        value.icons.insert(icon.key(), icon.value());
    }
}

std::optional<QPointF> visibleDestination(const QUrl& url, const ResultLocations& locations) {
    const auto icon = locations.icons.constFind(url);
    if (icon == locations.icons.cend() || !locations.viewport) {
        return std::nullopt;
    }
    // Just the centre is tested, so a partly hidden icon can still be a destination.
    const QPointF centre = icon->center();
    if (!liesIn(*locations.viewport, centre)) {
        return std::nullopt;
    }
    return centre;
}

}  // namespace quillmote
