/*
 * Scales a size up or down to fit a box and centres it there.
 */
#include "motion/PreviewGeometry.h"

namespace quillmote {

QRectF fittedRect(const QSizeF& content, const QRectF& box) {
    // An empty size has no proportions to keep.
    if (content.isEmpty()) {
        return box;
    }
    const QSizeF fitted = content.scaled(box.size(), Qt::KeepAspectRatio);
    return {box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2, fitted.width(),
            fitted.height()};
}

}  // namespace quillmote
