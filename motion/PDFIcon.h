#pragma once

#include <QPainter>
#include <QRectF>

namespace quillmote {

// Paints the desktop's generic PDF document icon fitted in box, or a document of our own
// when the icon theme has none. The theme is asked once per process.
void paintPDFIcon(QPainter& painter, const QRectF& box);

}  // namespace quillmote
