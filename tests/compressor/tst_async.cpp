// compress() on the engine's own threads: callbacks on the context's thread, in order and
// before the future finishes; nothing delivered to a context that is gone; never waiting
// for the main thread.

#include "compressor/Compressor.h"
#include "tests/fixtures/PDFFixtures.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace quillmote;

class TestAsync : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Shared by fixture() and output(), so no name comes twice whichever of the two is evaluated
    // first in a call; createExclusive() needs a new name.
    int files = 0;

    QString fixture(int pages) {
        const QString path = dir.filePath(QStringLiteral("source-%1.pdf").arg(++files));
        fixtures::writePDF(path, fixtures::pages(pages));
        return path;
    }
    FileHandle output() {
        return FileHandle::createExclusive(dir.filePath(QStringLiteral("out-%1.pdf").arg(++files)));
    }

private slots:
    void callbacksRunOnTheContextThreadBeforeTheFutureFinishes();
    void errorsTravelInTheOutcome();
    void stopTokenCancels();
    void goneContextGetsNothingAndTheFutureStillFinishes();
};

void TestAsync::callbacksRunOnTheContextThreadBeforeTheFutureFinishes() {
    QObject context;
    QStringList events;
    bool wrongThread = false;
    QFuture<Compressor::Outcome> future = Compressor::compress(
        fixture(12), output(), {96, 0.55},
        [&](const QByteArray& jpeg) {
            // Accumulated with |=, so one call on a wrong thread is remembered whatever the later
            // calls do.
            wrongThread |= QThread::currentThread() != context.thread();
            events << (jpeg.startsWith("\xFF\xD8") ? "first" : "first, not a JPEG");
        },
        [&](std::int64_t done, std::int64_t count) {
            wrongThread |= QThread::currentThread() != context.thread();
            events << QStringLiteral("%1/%2").arg(done).arg(count);
        },
        {}, &context);

    QStringList eventsWhenFinished;
    QFutureWatcher<Compressor::Outcome> watcher;
    // Connected before setFuture(), so that the end of a very fast run is not missed. The copy of
    // the list shows what had arrived at that moment.
    connect(&watcher, &QFutureWatcherBase::finished, this, [&] { eventsWhenFinished = events; });
    watcher.setFuture(future);
    // The future can be finished while the watcher's signal still waits in the event queue, so
    // both conditions are needed before comparing.
    QTRY_VERIFY_WITH_TIMEOUT(future.isFinished() && !eventsWhenFinished.isEmpty(), 60000);

    QCOMPARE(future.result().get(), 12);
    QVERIFY(!wrongThread);
    // An event delivered after the finish would be in events but not in the earlier copy.
    QCOMPARE(eventsWhenFinished, events);
    QCOMPARE(events.value(0), "0/12");
    QCOMPARE(events.value(1), "first");
    QCOMPARE(events.last(), "12/12");
}

void TestAsync::errorsTravelInTheOutcome() {
    QObject context;
    const QString locked = dir.filePath("locked.pdf");
    fixtures::writeEncryptedPDF(locked, fixtures::pages(1), "secret", "owner");
    auto future = Compressor::compress(locked, output(), {}, {}, {}, {}, &context);
    QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 60000);
    // The failure is an ordinary result of the future, so result() can be called, and it is get()
    // on the outcome that throws.
    QVERIFY(!future.isCanceled());
    try {
        future.result().get();
        QFAIL("a locked document was compressed");
    } catch (const Compressor::Failure& f) {
        QCOMPARE(f.kind, Compressor::Failure::Kind::Locked);
    }
}

void TestAsync::stopTokenCancels() {
    QObject context;
    std::stop_source stop;
    // Requested before compress() is called, so the run sees the stop from its start, and it still
    // finishes its future with an outcome.
    stop.request_stop();
    auto future = Compressor::compress(fixture(3), output(), {96, 0.55}, {}, {}, stop.get_token(), &context);
    QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 60000);
    QVERIFY_THROWS_EXCEPTION(Cancelled, future.result().get());
}

void TestAsync::goneContextGetsNothingAndTheFutureStillFinishes() {
    // The callbacks hold the counter by value through the shared pointer, so it outlives this
    // function if the engine keeps them longer. It is atomic because a misplaced call could come
    // from another thread.
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto context = std::make_unique<QObject>();
    auto future = Compressor::compress(
        fixture(40), output(), {200, 0.88}, [calls](const QByteArray&) { ++*calls; },
        [calls](std::int64_t, std::int64_t) { ++*calls; }, {}, context.get());
    // Destroyed before the main thread returns to its event loop, so callbacks already waiting for
    // that loop lose their receiver too.
    context.reset();
    // Blocks the main thread on purpose: the engine must get to the end without it.
    future.waitForFinished();
    // Gives anything still posted to the main thread its chance to run before the calls are
    // counted.
    QCoreApplication::processEvents();
    QCOMPARE(calls->load(), 0);
    // With nobody left to tell, the run stops at its next page.
    QVERIFY_THROWS_EXCEPTION(Cancelled, future.result().get());
}

QTEST_GUILESS_MAIN(TestAsync)
#include "tst_async.moc"
