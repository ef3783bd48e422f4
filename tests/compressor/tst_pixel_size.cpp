// The bitmap size of a page and the limits that keep it renderable.

#include "compressor/engine/PixelSize.h"
#include "tests/compressor/EngineRun.h"

#include <QTest>

#include <limits>

using namespace quillmote;
using Compressor::PixelSize;

// Checks how a page size in points becomes whole pixels, and which resolution a page that is too
// large is said to fit. `size` compares a table of page sizes with the pixels or the failure's
// kind, and `largestResolution` tries the reported resolution and the next whole one. No document
// is opened.
class TestPixelSize : public QObject {
    Q_OBJECT

private slots:
    void size_data();
    void size();
    void largestResolution_data();
    void largestResolution();
};

void TestPixelSize::size_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QString>("expected");  // "w x h", or the failure's kind

    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("letter at 96") << 612.0 << 792.0 << 96.0 << "816 x 1056";
    QTest::newRow("letter at 144") << 612.0 << 792.0 << 144.0 << "1224 x 1584";
    QTest::newRow("letter at 200") << 612.0 << 792.0 << 200.0 << "1700 x 2200";
    // Points times dpi / 72, rounded up: 595.28 * 2 = 1190.56 gives 1191, and 841.89 * 2 = 1683.78
    // gives 1684.
    QTest::newRow("A4 at 144, both sides up") << 595.28 << 841.89 << 144.0 << "1191 x 1684";
    QTest::newRow("single-precision A4") << double(595.28f) << double(841.89f) << 144.0 << "1191 x 1684";
    QTest::newRow("poster at 96") << 2400.0 << 3400.0 << 96.0 << "3200 x 4534";
    QTest::newRow("poster at 144") << 2400.0 << 3400.0 << 144.0 << "PageTooLarge";
    // 134 x 66667 pixels are about 8.9 million, well under 2^24, but the height is past 65500, so
    // each limit has to be checked by itself.
    QTest::newRow("strip at 96: area fits, side does not") << 100.0 << 50000.0 << 96.0 << "PageTooLarge";
    QTest::newRow("exactly 2^24 pixels") << 4096.0 << 4096.0 << 72.0 << "4096 x 4096";
    QTest::newRow("one row more than 2^24") << 4096.0 << 4097.0 << 72.0 << "PageTooLarge";
    QTest::newRow("side of exactly 65500") << 65500.0 << 1.0 << 72.0 << "65500 x 1";
    QTest::newRow("side of 65501") << 1.0 << 65501.0 << 72.0 << "PageTooLarge";
    QTest::newRow("zero width") << 0.0 << 792.0 << 144.0 << "Damaged";
    // The width alone would be PageTooLarge, so this row fixes the order: unusable sides are found
    // before the limits are applied.
    QTest::newRow("zero height wins over a huge width") << 1e9 << 0.0 << 144.0 << "Damaged";
    QTest::newRow("negative") << -612.0 << 792.0 << 144.0 << "Damaged";
    QTest::newRow("not a number") << nan << 792.0 << 144.0 << "Damaged";
}

void TestPixelSize::size() {
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, dpi);
    QFETCH(QString, expected);

    QString actual;
    try {
        const PixelSize s = Compressor::pixelSize(width, height, dpi);
        actual = QStringLiteral("%1 x %2").arg(s.width).arg(s.height);
    } catch (const Compressor::Failure& f) {
        QVERIFY(!f.reason.isEmpty());
        actual = testing::nameOf(f.kind);
    }
    QCOMPARE(actual, expected);
}

// A page too large says up to which resolution it would fit: the highest whole one whose
// bitmap is within the bounds, one more being past them.
void TestPixelSize::largestResolution_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("largest");
    // At 103 dpi the poster takes 3434 x 4864 = 16,702,976 pixels, just under 2^24 = 16,777,216;
    // at 104 dpi 3467 x 4912 = 17,029,904 are too many.
    QTest::newRow("poster, fits at Low Size") << 2400.0 << 3400.0 << 103.0;
    QTest::newRow("5000 pt square, too large even at Low Size") << 5000.0 << 5000.0 << 58.0;
    QTest::newRow("strip, held by its side") << 100.0 << 50000.0 << 94.0;
    QTest::newRow("too large at any resolution") << 1e9 << 1e9 << 0.0;
}

void TestPixelSize::largestResolution() {
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(double, largest);
    // Stays empty when nothing is thrown, so a page that wrongly fits at 144 dpi fails the
    // comparison, even in the row that expects 0.
    std::optional<double> found;
    try {
        Compressor::pixelSize(width, height, 144);
    } catch (const Compressor::Failure& f) {
        found = f.largestDPI;
    }
    QCOMPARE(found, std::optional<double>(largest));
    // 0 says that no whole resolution fits, which leaves no size to try.
    if (largest > 0) {
        QVERIFY(Compressor::pixelSize(width, height, largest).width > 0);
        QVERIFY_THROWS_EXCEPTION(Compressor::Failure, Compressor::pixelSize(width, height, largest + 1));
    }
}

QTEST_APPLESS_MAIN(TestPixelSize)
#include "tst_pixel_size.moc"
