#pragma once

#include <QPointF>
#include <QRectF>

namespace quillmote {

// Whether `point` lies in `area` counting its left and top edges in and its right and bottom
// edges out, so that areas side by side never both hold a point; an empty area holds none.
// QRectF::contains counts the far edges in as well.
inline bool liesIn(const QRectF& area, QPointF point) {
    return point.x() >= area.left() && point.x() < area.right() && point.y() >= area.top() &&
           point.y() < area.bottom();
}

}  // namespace quillmote
