/*
 * Draws a generic PDF document icon into a box with the caller's painter. The desktop theme's icon
 * comes first; when the theme has none, a sheet is built from shapes whose proportions follow the
 * box. That drawn sheet leaves its own pen, brush and font set on the painter.
 */
#include "motion/PDFIcon.h"

#include "motion/PreviewGeometry.h"

#include <QIcon>
#include <QPainterPath>

namespace quillmote {

namespace {

const QIcon& themeIcon() {
    static const QIcon icon = QIcon::fromTheme(QStringLiteral("application-pdf"));
    return icon;
}

// A white sheet with a folded corner and a red "PDF" band, in the proportions of a page.
void paintOwnIcon(QPainter& p, const QRectF& box) {
    // The inset of 1 leaves room for the outline, since a pen straddles its path. A 58 by 58 box
    // gives a sheet 56 high and 0.78 × 56 = 43.68 wide.
    const QRectF sheet = fittedRect(QSizeF(0.78, 1.0), box.adjusted(1, 1, -1, -1));
    const qreal fold = sheet.width() * 0.3;
    const qreal line = std::max<qreal>(1.0, sheet.width() / 40);

    QPainterPath outline;
    outline.moveTo(sheet.topLeft());
    outline.lineTo(sheet.right() - fold, sheet.top());
    outline.lineTo(sheet.right(), sheet.top() + fold);
    outline.lineTo(sheet.bottomRight());
    outline.lineTo(sheet.bottomLeft());
    outline.closeSubpath();
    p.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), line, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(QColor(0xfb, 0xfb, 0xfb));
    p.drawPath(outline);

    // Left open on purpose of the stroke: filling closes the triangle, while the pen still set
    // from the outline draws just the two creases.
    QPainterPath corner;
    corner.moveTo(sheet.right() - fold, sheet.top());
    corner.lineTo(sheet.right() - fold, sheet.top() + fold);
    corner.lineTo(sheet.right(), sheet.top() + fold);
    p.setBrush(QColor(0xe2, 0xe2, 0xe2));
    p.drawPath(corner);

    const QRectF band(sheet.left() + sheet.width() * 0.12, sheet.top() + sheet.height() * 0.55,
                      sheet.width() * 0.76, sheet.height() * 0.24);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd9, 0x30, 0x25));
    p.drawRoundedRect(band, band.height() * 0.18, band.height() * 0.18);

    QFont font = p.font();
    font.setBold(true);
    // A font's pixel size must be above zero, hence the floor of 1 for tiny boxes.
    font.setPixelSize(std::max(1, static_cast<int>(band.height() * 0.72)));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(band, Qt::AlignCenter, QStringLiteral("PDF"));
}

}  // namespace

void paintPDFIcon(QPainter& painter, const QRectF& box) {
    if (themeIcon().isNull()) {
        paintOwnIcon(painter, box);
        return;
    }
    themeIcon().paint(&painter, box.toAlignedRect(), Qt::AlignCenter);
}

}  // namespace quillmote
