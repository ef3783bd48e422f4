// Pages rendered on several threads: the same bytes as on one, and every ordering rule of
// the one-thread page loop kept.

#include "compressor/engine/EngineOptions.h"
#include "tests/compressor/EngineRun.h"
#include "tests/compressor/PDFTools.h"
#include "tests/fixtures/PDFFixtures.h"
#include "tests/support/Corpus.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

using namespace quillmote;
using namespace quillmote::testing;
using fixtures::Box;
using fixtures::Page;

// Builds PDFs from fixture pages, runs them through the engine with a chosen number of threads,
// and judges each run by its output bytes, outcome string, progress and the page count qpdf finds.
// The `_data` slots supply the rows of the tests they are named after, and the metatypes declared
// here let those rows carry settings and page lists. The last two tests do not leave the order to
// timing: their `pageFinished` hook blocks the worker that has page 2 until a condition guarded by
// a mutex is met. The hook gets page indices from 0, while comments and messages count pages from
// 1.
Q_DECLARE_METATYPE(quillmote::Compressor::Settings)
Q_DECLARE_METATYPE(std::vector<quillmote::fixtures::Page>)

namespace {

constexpr Compressor::Settings lowSize{96, 0.55};

Compressor::EngineOptions threads(int count) {
    Compressor::EngineOptions options;
    options.threads = count;
    return options;
}

Page page(int rotate, bool coloured, QByteArray text) {
    Page p;
    p.rotate = rotate;
    p.colouredMarker = coloured;
    p.text = std::move(text);
    return p;
}

// Many shapes at a high resolution: slow enough that later pages finish first.
Page slowPage() {
    Page p;
    p.shapes = 40000;
    return p;
}

// The left and right edges are both 100, so the visible width is 0 and the page fails as Damaged.
Page zeroWidthCropBox() {
    Page p;
    p.cropBox = Box{100, 100, 100, 500};
    return p;
}

// Too large only at a high enough resolution: at 200 dpi it needs 6667 x 9445 pixels, about 63
// million against a limit of 2^24, while at 96 dpi its 3200 x 4534 would fit.
Page poster() {
    Page p;
    p.width = 2400;
    p.height = 3400;
    return p;
}

// The cycles of 5, 3, 4 and 2 differ in length, so the properties meet in many combinations: page
// 6 (i = 5) is unrotated, not coloured and cropped. Cropped pages have an odd i and those with a
// transparent region an even one, so no page has both.
std::vector<Page> mixedPages(int count) {
    std::vector<Page> pages;
    const int rotations[] = {0, 90, 180, 270, -90};
    for (int i = 0; i < count; ++i) {
        Page p = page(rotations[i % 5], i % 3 == 0, "Mixed page " + QByteArray::number(i + 1));
        if (i % 4 == 1)
            p.cropBox = Box{30, 40, 500, 700};
        p.transparentRegion = i % 2 == 0;
        pages.push_back(p);
    }
    return pages;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestParallel : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    int outputs = 0;

    // Every call makes a new name, out-1.pdf, then out-2.pdf, so a test calls it once per run and
    // keeps the result for its checks.
    QString output() { return dir.filePath(QStringLiteral("out-%1.pdf").arg(++outputs)); }

private slots:
    void sameBytesAsOneThread_data();
    void sameBytesAsOneThread();
    void firstFailureInPageOrderWins_data();
    void firstFailureInPageOrderWins();
    void cancelledBeforeTheNextPageIsWritten_data();
    void cancelledBeforeTheNextPageIsWritten();
    void aSlowPageHoldsUpNoOtherWorker();
    void aWrittenPageIsReportedWhileTheNextIsAwaited();
};

void TestParallel::sameBytesAsOneThread_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<Compressor::Settings>("settings");

    const QString mixed = dir.filePath("mixed.pdf");
    fixtures::writePDF(mixed, mixedPages(23));
    QTest::newRow("mixed fixture pages") << mixed << Compressor::Settings{144, 0.75};
    QTest::newRow("GeoTopo") << corpus::file("GeoTopo-komprimiert.pdf") << lowSize;
}

void TestParallel::sameBytesAsOneThread() {
    QFETCH(QString, source);
    QFETCH(Compressor::Settings, settings);
    if (corpus::holds(source))
        QUILLMOTE_SKIP_WITHOUT_CORPUS();

    const QString one = output();
    const QString many = output();
    const EngineRun single = runEngine(source, one, settings, {}, {}, threads(1));
    const EngineRun parallel = runEngine(source, many, settings, {}, {}, threads(Compressor::maxPageThreads));
    // Two runs that failed alike would have equal outcomes too; this makes sure the comparison is
    // between finished copies.
    QVERIFY(single.pageCount.has_value());
    QCOMPARE(parallel.outcome(), single.outcome());
    QVERIFY(contents(one) == contents(many));
    QCOMPARE(parallel.firstPageJPEG, single.firstPageJPEG);
    QVERIFY(qpdfAccepts(many));
}

void TestParallel::firstFailureInPageOrderWins_data() {
    QTest::addColumn<std::vector<Page>>("pages");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("written");

    std::vector<Page> laterFailsFirst{Page{}, slowPage(), zeroWidthCropBox(), poster()};
    for (int i = 0; i < 8; ++i)
        laterFailsFirst.push_back(Page{});
    // Page 3 fails at once while page 2 still renders; page 4 would fail too.
    QTest::newRow("a later page fails while an earlier one renders")
        << laterFailsFirst << "failure Damaged" << 2;
    std::vector<Page> earlyFailure{Page{}, poster()};
    for (int i = 0; i < 30; ++i)
        earlyFailure.push_back(Page{});
    QTest::newRow("pages after the failing one are not written")
        << earlyFailure << "failure PageTooLarge" << 1;
}

void TestParallel::firstFailureInPageOrderWins() {
    QFETCH(std::vector<Page>, pages);
    QFETCH(QString, outcome);
    QFETCH(int, written);

    const QString source = dir.filePath("failing.pdf");
    QFile::remove(source);
    fixtures::writePDF(source, pages);
    const QString out = output();
    // The rows depend on the 200 dpi, which make the poster too large and the page of many shapes
    // slow. With four threads, pages 3 and 4 can fail while page 2 is still being rendered.
    const EngineRun run = runEngine(source, out, Compressor::Settings{200, 0.75}, {}, {}, threads(4));
    QCOMPARE(run.outcome(), outcome);
    // With 2 pages written of 12, a "progress 3/12" event would mean that the failing page had
    // been counted as done.
    QVERIFY(!run.events.contains(QStringLiteral("progress %1/%2").arg(written + 1).arg(pages.size())));
    QString report;
    QVERIFY2(qpdfAccepts(out, &report), qPrintable(report));
    QCOMPARE(qpdfPageCount(out), written);
}

void TestParallel::cancelledBeforeTheNextPageIsWritten_data() {
    QTest::addColumn<int>("threadCount");
    QTest::newRow("1") << 1;
    QTest::newRow("max") << Compressor::maxPageThreads;
}

void TestParallel::cancelledBeforeTheNextPageIsWritten() {
    QFETCH(int, threadCount);
    const QString source = dir.filePath("cancel.pdf");
    QFile::remove(source);
    fixtures::writePDF(source, fixtures::pages(30));
    const QString out = output();
    std::stop_source stop;
    // Copies of a stop_source share one state, so the request made in the callback reaches the run
    // even if it holds a copy. The stop comes from inside the run, and just page 1 of the 30 may
    // be in the file.
    const EngineRun run = runEngine(
        source, out, lowSize, stop, [&] { stop.request_stop(); }, threads(threadCount));
    QCOMPARE(run.outcome(), "cancelled");
    QVERIFY(qpdfAccepts(out));
    QCOMPARE(qpdfPageCount(out), 1);
}

void TestParallel::aSlowPageHoldsUpNoOtherWorker() {
    const QString source = dir.filePath("held.pdf");
    fixtures::writePDF(source, mixedPages(16));
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> finished;  // page indices in the order they finished
    // Page 2 is held back until ten later pages have finished. Were the other workers held
    // up by it, those pages would never start, and page 2 would be let go only once the
    // wait gave up, long after a real run would have ended.
    Compressor::EngineOptions options = threads(4);
    options.pageFinished = [&](int index) {
        std::unique_lock lock(mutex);
        // Waiting releases the mutex; otherwise no other worker could record its page and the
        // condition could never come true. Eleven entries are page 1 and ten later pages.
        if (index == 1)
            changed.wait_for(lock, std::chrono::minutes(2), [&] { return finished.size() >= 11; });
        // Recorded after the wait, so the position of page 2 is the number of pages that finished
        // before it.
        finished.push_back(index);
        changed.notify_all();
    };
    const QString held = output();
    const QString one = output();
    const EngineRun run = runEngine(source, held, lowSize, {}, {}, options);
    QCOMPARE(run.outcome(), "pages 16");
    const auto page2 = std::find(finished.begin(), finished.end(), 1);
    // Without this check a missing page 2 could pass the next one: with the 15 others recorded,
    // end() lies 15 past begin(), which is also at least 11.
    QVERIFY(page2 != finished.end());
    QVERIFY2(page2 - finished.begin() >= 11,
             qPrintable(QStringLiteral("page 2 finished %1th of 16").arg(page2 - finished.begin() + 1)));
    // Pages finished out of order still go into the file in order.
    QCOMPARE(runEngine(source, one, lowSize, {}, {}, threads(1)).outcome(), "pages 16");
    QVERIFY(contents(held) == contents(one));
}

void TestParallel::aWrittenPageIsReportedWhileTheNextIsAwaited() {
    const QString source = dir.filePath("awaited.pdf");
    fixtures::writePDF(source, fixtures::pages(3));
    std::mutex mutex;
    std::condition_variable changed;
    QStringList reports;
    // Page 2 is held back until page 1 has been reported. Page 1 is written within 100 ms
    // of the first report, too soon to be reported then: only a report made while page 2
    // is awaited lets it go before the wait gives up.
    Compressor::EngineOptions options = threads(2);
    options.pageFinished = [&](int index) {
        std::unique_lock lock(mutex);
        // Only page 2 waits. The mutex is free meanwhile, so the progress callback below can add
        // its report and wake this worker.
        if (index == 1)
            changed.wait_for(lock, std::chrono::minutes(2), [&] { return reports.contains("1/3"); });
    };
    const auto progress = [&](std::int64_t done, std::int64_t count) {
        const std::lock_guard lock(mutex);
        reports << QStringLiteral("%1/%2").arg(done).arg(count);
        changed.notify_all();
    };
    const std::int64_t pages = Compressor::compressPages(source, FileHandle::createExclusive(output()),
                                                         lowSize, {}, progress, {}, options)
                                   .pageCount;
    QCOMPARE(pages, 3);
    // value() gives an empty string for a report that was never made, so a short list fails here
    // without reading past its end. Beyond these two checks the list is not empty, as last()
    // requires.
    QCOMPARE(reports.value(0), "0/3");
    QCOMPARE(reports.value(1), "1/3");
    QCOMPARE(reports.last(), "3/3");
}

QTEST_GUILESS_MAIN(TestParallel)
#include "tst_parallel.moc"
