/*
 * Draws one of two symbols, chosen by name, into the item's bounds. The setters store a value,
 * signal it and request a repaint; paint() then hands the box to the matching helper, whose
 * measures are all fractions of the shorter side, so the shape scales without distortion.
 */
#include "window/controls/StatusSymbol.h"

#include <QPainter>
#include <QPainterPath>

namespace quillmote {

namespace {

const QColor amber(0xff, 0xb3, 0x00);

void paintWarning(QPainter& p, const QRectF& box) {
    const qreal s = std::min(box.width(), box.height());
    // The largest square centred in the box: a box of 30 by 20 gives s = 20 and a left edge 5 in
    // from the box's own.
    const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    QPainterPath triangle;
    triangle.moveTo(r.left() + s * 0.5, r.top() + s * 0.06);
    triangle.lineTo(r.left() + s * 0.97, r.top() + s * 0.90);
    triangle.lineTo(r.left() + s * 0.03, r.top() + s * 0.90);
    triangle.closeSubpath();
    // Stroking in the fill's colour with round joins is what rounds the triangle's corners.
    p.setPen(QPen(amber, s * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(amber);
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const qreal bar = s * 0.11;
    // The bar spans 0.32 to 0.64 of the height. The dot below is centred at 0.76 with a radius of
    // 0.066, so it starts near 0.69 and a gap stays between them.
    p.drawRoundedRect(QRectF(r.left() + (s - bar) / 2, r.top() + s * 0.32, bar, s * 0.32), bar / 2, bar / 2);
    p.drawEllipse(QPointF(r.left() + s / 2, r.top() + s * 0.76), bar * 0.6, bar * 0.6);
}

void paintCheckmark(QPainter& p, const QRectF& box, const QColor& color) {
    const qreal s = std::min(box.width(), box.height());
    const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    QPainterPath tick;
    tick.moveTo(r.left() + s * 0.12, r.top() + s * 0.55);
    tick.lineTo(r.left() + s * 0.40, r.top() + s * 0.82);
    tick.lineTo(r.left() + s * 0.88, r.top() + s * 0.18);
    // Half the pen's width, 0.065, reaches beyond the path, so the outermost points at 0.12 and
    // 0.88 keep the stroke inside the square.
    p.setPen(QPen(color, s * 0.13, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

}  // namespace

StatusSymbol::StatusSymbol(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void StatusSymbol::setName(const QString& name) {
    // An unchanged value neither signals nor repaints, which also stops two-way bindings from
    // going round in circles.
    if (name == name_) {
        return;
    }
    name_ = name;
    emit nameChanged();
    update();
}

void StatusSymbol::setColor(const QColor& color) {
    if (color == color_) {
        return;
    }
    color_ = color;
    emit colorChanged();
    update();
}

void StatusSymbol::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF box = boundingRect();
    // Any other name, the initial empty one included, draws nothing.
    if (name_ == QLatin1String("exclamationmark.triangle.fill")) {
        paintWarning(*painter, box);
    } else if (name_ == QLatin1String("checkmark")) {
        paintCheckmark(*painter, box, color_);
    }
}

}  // namespace quillmote
