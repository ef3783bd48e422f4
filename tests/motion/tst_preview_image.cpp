// The document icon: a thumbnail fitted, rounded and shadowed; the generic icon plain.

#include "motion/PreviewArtwork.h"
#include "motion/PreviewGeometry.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTest>

using namespace quillmote;

namespace {

constexpr qreal edge = 56;

// Paints an artwork item for a 56-point icon into a transparent image of the item's size.
QImage painted(const QImage& thumbnail) {
    PreviewArtwork artwork;
    artwork.setSize({edge + 2 * PreviewArtwork::shadowMargin(), edge + 2 * PreviewArtwork::shadowMargin()});
    if (!thumbnail.isNull())
        artwork.setImage(thumbnail);
    QImage canvas(artwork.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    artwork.paint(&painter);
    return canvas;
}

QImage solid(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

}  // namespace

class PreviewImage : public QObject {
    Q_OBJECT

private slots:
    void fittedRect_data() {
        QTest::addColumn<QSizeF>("content");
        QTest::addColumn<QRectF>("fitted");
        const QRectF box(4, 4, 56, 56);
        QTest::newRow("landscape") << QSizeF(112, 56) << QRectF(4, 18, 56, 28);
        QTest::newRow("portrait") << QSizeF(79, 112) << QRectF(4 + (56 - 39.5) / 2, 4, 39.5, 56);
        QTest::newRow("square, smaller") << QSizeF(20, 20) << box;
        QTest::newRow("no size") << QSizeF() << box;
    }
    void fittedRect() {
        QFETCH(QSizeF, content);
        QFETCH(QRectF, fitted);
        QCOMPARE(quillmote::fittedRect(content, QRectF(4, 4, 56, 56)), fitted);
    }

    void thumbnailIsFittedRoundedAndShadowed() {
        const QImage canvas = painted(solid({112, 56}, Qt::red));
        // Fitted: 56 × 28 points centred in the square at (4, 4), so rows 18 to 45.
        QCOMPARE(canvas.pixelColor(32, 32), QColor(Qt::red));
        QCOMPARE(canvas.pixelColor(5, 30), QColor(Qt::red));
        QVERIFY(canvas.pixelColor(32, 12).alpha() == 0);
        // Rounded: the very corner of the fitted rectangle is not the image.
        QVERIFY(canvas.pixelColor(4, 18) != QColor(Qt::red));
        // Shadowed: dark and translucent just below the image, more than above it.
        const QColor below = canvas.pixelColor(32, 47);
        QVERIFY(below.alpha() > 0 && below.alpha() < 255);
        QCOMPARE(below.red(), 0);
        QVERIFY(below.alpha() > canvas.pixelColor(32, 16).alpha());
    }

    void genericIconHasNoShadow() {
        const QImage canvas = painted({});
        const int margin = static_cast<int>(PreviewArtwork::shadowMargin());
        const int size = canvas.width();
        int drawn = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const bool inSquare = x >= margin && x < size - margin && y >= margin && y < size - margin;
                if (!inSquare)
                    QCOMPARE(canvas.pixelColor(x, y).alpha(), 0);
                else if (canvas.pixelColor(x, y).alpha() > 0)
                    ++drawn;
            }
        }
        QVERIFY(drawn > edge * edge / 3);
    }
};

QTEST_MAIN(PreviewImage)
#include "tst_preview_image.moc"
