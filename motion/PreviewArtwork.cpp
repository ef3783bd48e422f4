/*
 * Paints a document preview as a rounded thumbnail with a soft shadow, or the generic PDF icon
 * while there is no image. A new image is stored, announced and followed by a repaint request;
 * painting then fits it into the item's bounds less the shadow margin.
 */
#include "motion/PreviewArtwork.h"

#include "motion/PDFIcon.h"
#include "motion/PreviewGeometry.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmote {

namespace {

constexpr qreal cornerRadius = 5;
constexpr qreal shadowBlur = 2;
constexpr qreal shadowOffsetY = 1;
constexpr qreal shadowOpacity = 0.28;
constexpr int shadowLayers = 4;

QPainterPath rounded(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// A soft shadow from stacked, shrinking rounded rectangles: their overlap reaches the full
// opacity inside and fades out over the blur radius.
void paintShadow(QPainter& p, const QRectF& rect) {
    // Four stacked layers of opacity a let (1 - a)^4 of the background through, so a = 1 -
    // 0.72^(1/4), about 0.079, adds up to 0.28 where all overlap.
    const qreal layerOpacity = 1 - std::pow(1 - shadowOpacity, 1.0 / shadowLayers);
    const QRectF cast = rect.translated(0, shadowOffsetY);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(0, 0, 0, static_cast<float>(layerOpacity)));
    for (int layer = 0; layer < shadowLayers; ++layer) {
        // The spreads are 2, 1.5, 1 and 0.5. With the offset of 1 the widest layer reaches 3 below
        // the thumbnail, inside the margin of 4.
        const qreal spread = shadowBlur * (1 - static_cast<qreal>(layer) / shadowLayers);
        p.drawPath(rounded(cast.adjusted(-spread, -spread, spread, spread), cornerRadius + spread));
    }
}

}  // namespace

PreviewArtwork::PreviewArtwork(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void PreviewArtwork::setImage(const QImage& image) {
    // QImage compares content, so an equal copy causes neither a signal nor a repaint.
    if (image == image_) {
        return;
    }
    image_ = image;
    emit imageChanged();
    update();
}

void PreviewArtwork::paint(QPainter* painter) {
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF square =
        boundingRect().adjusted(shadowMargin(), shadowMargin(), -shadowMargin(), -shadowMargin());
    if (image_.isNull()) {
        paintPDFIcon(*painter, square);
        return;
    }
    const QRectF fitted = fittedRect(image_.size(), square);
    paintShadow(*painter, fitted);
    // The clip rounds the image's corners. It comes after the shadow, which lies partly outside
    // it.
    painter->save();
    painter->setClipPath(rounded(fitted, cornerRadius));
    painter->drawImage(fitted, image_);
    painter->restore();
}

}  // namespace quillmote
