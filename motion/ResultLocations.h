#pragma once

// Where the results list and its tiles are, in the coordinates of the overlay in which
// icons fly: the visible part of the list, and the 56-point icon of every tile laid out.
// Each tile and the list contribute a value of their own; reduce() folds them together in
// the order they come.

#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QUrl>

#include <optional>

namespace quillmote {

struct ResultLocations {
    std::optional<QRectF> viewport;
    QHash<QUrl, QRectF> icons;  // by the URL of the saved copy

    // Folds `next` into `value`: its viewport when it has one, its icons over those already there.
    static void reduce(ResultLocations& value, const ResultLocations& next);

    friend bool operator==(const ResultLocations&, const ResultLocations&) = default;
};

// Where the flight of the copy at `url` heads: the centre of its tile's icon while that
// centre lies in the visible part of the list (right and bottom edges excluded, an empty
// viewport holding nothing); none for a tile scrolled away or not laid out.
std::optional<QPointF> visibleDestination(const QUrl& url, const ResultLocations& locations);

}  // namespace quillmote
