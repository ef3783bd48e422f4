#pragma once

#include <QRectF>
#include <QSizeF>

namespace quillmote {

// The largest rectangle of content's proportions that fits in box, centred in it.
QRectF fittedRect(const QSizeF& content, const QRectF& box);

}  // namespace quillmote
