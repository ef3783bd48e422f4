#include "motion/ResultLocations.h"

namespace quillmote {

void ResultLocations::reduce(ResultLocations& value, const ResultLocations& next) {
    if (next.viewport) {
        value.viewport = next.viewport;
    }
    for (auto icon = next.icons.cbegin(); icon != next.icons.cend(); ++icon) {
        value.icons.insert(icon.key(), icon.value());
    }
}

std::optional<QPointF> visibleDestination(const QUrl& url, const ResultLocations& locations) {
    const auto icon = locations.icons.constFind(url);
    if (icon == locations.icons.cend() || !locations.viewport) {
        return std::nullopt;
    }
    const QPointF centre = icon->center();
    const QRectF& view = *locations.viewport;
    // QRectF::contains counts the far edges in; the flights' rule leaves them out.
    if (view.width() <= 0 || view.height() <= 0 || centre.x() < view.left() || centre.x() >= view.right() ||
        centre.y() < view.top() || centre.y() >= view.bottom()) {
        return std::nullopt;
    }
    return centre;
}

}  // namespace quillmote
