// The first-page thumbnail: decoded in the background, published on the main thread, at most
// 112 pixels on its longer side with the page's proportions.

#include "batch/ResultPreview.h"
#include "tests/support/TestJPEG.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <cmath>
#include <memory>

using namespace quillmote;

class ResultPreviews : public QObject {
    Q_OBJECT

private slots:
    void thumbnail_data() {
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QSize>("thumbnail");
        // The shorter side is scaled by 112 over the longer one and rounded to the nearest pixel:
        // 816 * 112 / 1056 = 86.5 becomes 87, and the A4 row's 79.2 becomes 79.
        QTest::newRow("US Letter portrait at 96 dpi") << QSize(816, 1056) << QSize(87, 112);
        QTest::newRow("US Letter landscape at 96 dpi") << QSize(1056, 816) << QSize(112, 87);
        QTest::newRow("A4 portrait at 144 dpi") << QSize(1191, 1684) << QSize(79, 112);
        QTest::newRow("square") << QSize(500, 500) << QSize(112, 112);
        // 40 * 112 / 3000 = 1.49 rounds to 1, so even an extreme strip keeps a width.
        QTest::newRow("strip") << QSize(40, 3000) << QSize(1, 112);
        QTest::newRow("small page left as it is") << QSize(60, 40) << QSize(60, 40);
    }
    void thumbnail() {
        QFETCH(QSize, page);
        QFETCH(QSize, thumbnail);
        ResultPreview preview;
        QSignalSpy changed(&preview, &ResultPreview::imageChanged);
        bool onMainThread = false;
        // Connected without a context object, the lambda runs directly in the thread that emits
        // the signal, so it records where the emission took place.
        connect(&preview, &ResultPreview::imageChanged,
                [&] { onMainThread = QThread::currentThread() == qApp->thread(); });
        preview.load(testJPEG(page.width(), page.height()));
        // The event loop has not run since load(), so nothing may be published yet. wait() below
        // counts emissions made after it is called, so one made inside load() would let it time
        // out.
        QVERIFY(!preview.hasImage());
        QVERIFY(changed.wait());
        QVERIFY(onMainThread);
        QCOMPARE(preview.image().size(), thumbnail);
    }

    void coloursKept() {
        ResultPreview preview;
        QSignalSpy changed(&preview, &ResultPreview::imageChanged);
        preview.load(testJPEG(800, 600, 220, 30, 40));
        QVERIFY(changed.wait());
        // The 800 x 600 page becomes 112 x 84, so (50, 40) lies well inside. JPEG is lossy, hence
        // the tolerance for each channel.
        const QColor pixel = preview.image().pixelColor(50, 40);
        QVERIFY2(
            qAbs(pixel.red() - 220) < 12 && qAbs(pixel.green() - 30) < 12 && qAbs(pixel.blue() - 40) < 12,
            qPrintable(pixel.name()));
        QCOMPARE(pixel.alpha(), 255);
    }

    void undecodableDataLeavesNoImage_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("%PDF-1.7 not a picture");
        QTest::newRow("truncated JPEG") << testJPEG(300, 400).left(200);
    }
    void undecodableDataLeavesNoImage() {
        QFETCH(QByteArray, data);
        ResultPreview preview;
        QSignalSpy changed(&preview, &ResultPreview::imageChanged);
        preview.load(data);
        // The signal comes for a failed decode as well, so a listener learns that the work has
        // ended and finds no image.
        QVERIFY(changed.wait());
        QVERIFY(!preview.hasImage());
        QVERIFY(preview.image().isNull());
    }

    // The decode does not keep a dropped preview alive, and its result goes nowhere.
    void droppedPreviewGetsNothing() {
        const QByteArray page = testJPEG(2000, 3000);
        auto dropped = std::make_unique<ResultPreview>();
        QPointer<ResultPreview> watched(dropped.get());
        dropped->load(page);
        // The same decode for a preview that stays, as a witness of when the dropped one ends.
        ResultPreview kept;
        QSignalSpy keptChanged(&kept, &ResultPreview::imageChanged);
        kept.load(page);
        // Destroyed right after both decodes were started, when its own may still be running; the
        // QPointer shows that nothing else held the object.
        dropped.reset();
        QVERIFY(watched.isNull());
        QVERIFY(keptChanged.wait());
        // Runs whatever is still queued on the main thread, so a late result for the destroyed
        // preview would be handled inside this test.
        QCoreApplication::processEvents();
        QVERIFY(kept.hasImage());
    }
};

QTEST_GUILESS_MAIN(ResultPreviews)
#include "tst_result_preview.moc"
