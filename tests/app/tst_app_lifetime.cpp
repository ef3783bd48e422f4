// The process and its closed main window: the batch keeps working behind it, and the process
// quits once nothing is left to do; a problem or a failed save brings the window back instead,
// for the user to decide.

#include "app/quillmote/SessionLifetime.h"
#include "tests/support/ShellBatch.h"

#include <QList>
#include <QStringList>
#include <QTest>
#include <QUrl>

using namespace quillmote;

// Checks when a closed main window lets the process end. One test asks the decision function for
// its answer row by row; the others put SessionLifetime over a batch on a scripted engine, with
// its two callbacks only counting. Scripts are set before the batch starts, since the engine takes
// them up file by file. Where a batch runs, its first file is held open, so that the test can
// close the window in the middle of the work and then end the engine call by hand.
Q_DECLARE_METATYPE(quillmote::Phase)
Q_DECLARE_METATYPE(quillmote::HiddenWindowStep)
Q_DECLARE_METATYPE(quillmote::ClosedWindowMoment)

namespace {

FileScript held() {
    return FileScript{.end = FileScript::End::Hold};
}
FileScript failureScript(Compressor::Failure::Kind kind) {
    return FileScript{.end = FileScript::End::Failure, .failure = {kind, QStringLiteral("scripted")}};
}
FileScript copyScript() {
    return FileScript{.end = FileScript::End::Copy};
}

// A batch behind the main window that SessionLifetime watches, counting how often it quits
// the process and brings the window back.
struct WatchedShell : ShellBatch {
    // Counters rather than flags, so a second quit or a second show for one event fails the test
    // as well.
    int quits = 0;
    int shows = 0;
    // Declared after both counters, which its callbacks write to, and destroyed before them and
    // before the batch in the base. Quitting is only counted, so the test process lives on to
    // check it.
    SessionLifetime lifetime{batch(), [this] { ++quits; }, [this] { ++shows; }};

    // Starts the named sources and closes the window once the engine has the first in hand.
    bool startThenClose(const QStringList& names) {
        QList<QUrl> files;
        for (const QString& name : names) {
            files.append(source(name));
        }
        batch().start(files, BatchSettings::stored());
        // The first script must hold its file: otherwise the engine could be past it before the
        // window closes. On a timeout the window is left open and the caller's QVERIFY fails.
        if (!QTest::qWaitFor([&] { return engine.calls.size() == 1; })) {
            return false;
        }
        lifetime.windowClosed();
        return true;
    }
};

}  // namespace

class AppLifetime : public QObject {
    Q_OBJECT

private slots:
    void stepWithWindowClosed_data() {
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<bool>("saveFailure");
        QTest::addColumn<ClosedWindowMoment>("moment");
        QTest::addColumn<HiddenWindowStep>("step");
        // The same phase can call for different steps, depending on whether the user has just
        // closed the window or the batch changed behind it.
        constexpr auto closing = ClosedWindowMoment::Closing;
        constexpr auto later = ClosedWindowMoment::BatchChanged;
        const Phase problem = Phase::problem(Problem::diskFull());
        QTest::newRow("idle") << Phase::idle() << false << closing << HiddenWindowStep::Quit;
        QTest::newRow("checking") << Phase::checking() << false << closing << HiddenWindowStep::KeepRunning;
        QTest::newRow("compressing") << Phase::compressing(2, 9) << false << closing
                                     << HiddenWindowStep::KeepRunning;
        QTest::newRow("compressing, later")
            << Phase::compressing(2, 9) << false << later << HiddenWindowStep::KeepRunning;
        QTest::newRow("closed onto a problem")
            << problem << false << closing << HiddenWindowStep::StopThenQuit;
        QTest::newRow("a problem behind the window")
            << problem << false << later << HiddenWindowStep::ShowWindow;
        QTest::newRow("finished") << Phase::finished() << false << closing << HiddenWindowStep::Quit;
        QTest::newRow("finished behind the window")
            << Phase::finished() << false << later << HiddenWindowStep::Quit;
        // A failure that was there when the window closed doesn't hold up the quit. The next row
        // has the same phase and flag, but the failure came up behind the closed window.
        QTest::newRow("closed onto a save failure")
            << Phase::finished() << true << closing << HiddenWindowStep::Quit;
        QTest::newRow("a save failure behind the window, copies kept")
            << Phase::finished() << true << later << HiddenWindowStep::ShowWindow;
        QTest::newRow("a save failure behind the window, no copies")
            << Phase::idle() << true << later << HiddenWindowStep::ShowWindow;
    }

    void stepWithWindowClosed() {
        QFETCH(Phase, phase);
        QFETCH(bool, saveFailure);
        QFETCH(ClosedWindowMoment, moment);
        QFETCH(HiddenWindowStep, step);
        // The namespace is needed: inside the class, the plain name finds this slot, which takes
        // no arguments.
        QCOMPARE(quillmote::stepWithWindowClosed(phase, saveFailure, moment), step);
    }

    void closingAnIdleWindowQuits() {
        WatchedShell shell;
        shell.lifetime.windowClosed();
        QVERIFY(QTest::qWaitFor([&] { return shell.quits == 1; }));
    }

    void quittingWaitsForACancelledFileToWindDown() {
        WatchedShell shell;
        shell.engine.scripts = {held()};
        shell.batch().start({shell.source("a.pdf")}, BatchSettings::stored());
        QVERIFY(QTest::qWaitFor([&] { return shell.engine.calls.size() == 1; }));

        shell.batch().stop();
        shell.lifetime.windowClosed();
        // The wait runs the event loop, so a quit made too early, while the engine still has the
        // file, would be counted.
        QTest::qWait(50);
        QCOMPARE(shell.quits, 0);

        shell.engine.calls.front()->fail(Cancelled{});
        QVERIFY(QTest::qWaitFor([&] { return shell.quits == 1; }));
        QVERIFY(shell.leftoverTemporaryFiles().isEmpty());
    }

    void aWorkingBatchKeepsTheProcessUntilItFinishes() {
        WatchedShell shell;
        shell.engine.scripts = {held(), copyScript()};
        QVERIFY(shell.startThenClose({"a.pdf", "b.pdf"}));
        QCOMPARE(shell.quits, 0);
        QVERIFY(shell.batch().phase().isChecking());
        QVERIFY(shell.lifetime.staysRunning());

        EngineCall& call = *shell.engine.calls.front();
        call.report(0, 2);
        call.report(2, 2);
        // Both numbers of pages agree, two written here and two claimed by finish(), which is what
        // lets the copy be saved.
        call.writeCopy(2, 100);
        call.finish(2);
        QVERIFY(QTest::qWaitFor([&] { return shell.batch().phase().isFinished(); }));
        // staysRunning() is already false in the finished phase, before the test waits for the
        // quit itself.
        QVERIFY(!shell.lifetime.staysRunning());
        QCOMPARE(shell.batch().resultCount(), 2);
        QVERIFY(QTest::qWaitFor([&] { return shell.quits == 1; }));
        QCOMPARE(shell.shows, 0);
    }

    void aProblemBehindAClosedWindowBringsItBack_data() {
        QTest::addColumn<bool>("copyFirst");
        QTest::newRow("after a copy") << true;
        QTest::newRow("at the first file") << false;
    }

    // With copyFirst, a.pdf is copied, b.pdf is locked at index 1 and c.pdf is copied after the
    // skip. Without it, a.pdf fails at index 0, and b.pdf and c.pdf are copied. Both ways end with
    // two results.
    void aProblemBehindAClosedWindowBringsItBack() {
        QFETCH(bool, copyFirst);
        WatchedShell shell;
        // The batch stops once, at b.pdf after a copy of a.pdf, or at a.pdf itself.
        shell.engine.scripts = {held(),
                                copyFirst ? failureScript(Compressor::Failure::Kind::Locked) : copyScript(),
                                copyScript()};
        QVERIFY(shell.startThenClose({"a.pdf", "b.pdf", "c.pdf"}));

        EngineCall& call = *shell.engine.calls.front();
        if (copyFirst) {
            call.report(0, 2);
            call.writeCopy(2, 100);
            call.finish(2);
        } else {
            call.fail(Compressor::Failure{Compressor::Failure::Kind::Locked, QStringLiteral("scripted")});
        }
        QVERIFY(QTest::qWaitFor([&] { return shell.shows > 0; }));
        QCOMPARE(shell.shows, 1);
        // The lifetime counts the window as open again by itself; the test doesn't call
        // windowShown() here.
        QVERIFY(shell.lifetime.windowOpen());
        QVERIFY(shell.lifetime.staysRunning());
        QVERIFY(shell.batch().phase().isProblem());
        QCOMPARE(shell.batch().index(), copyFirst ? 1 : 0);

        // The user answers in the window, and the remaining files are compressed.
        shell.batch().skipFile();
        QVERIFY(QTest::qWaitFor([&] { return shell.batch().phase().isFinished(); }));
        QCOMPARE(shell.batch().resultCount(), 2);
        QCOMPARE(shell.shows, 1);
        QCOMPARE(shell.quits, 0);
    }

    void aSaveFailureBehindAClosedWindowBringsItBack() {
        WatchedShell shell;
        shell.engine.scripts = {held(), copyScript()};
        QVERIFY(shell.startThenClose({"a.pdf", "b.pdf"}));

        // The copy holds fewer pages than the engine claims: it cannot be saved.
        EngineCall& call = *shell.engine.calls.front();
        call.report(0, 3);
        call.writeCopy(2, 100);
        call.finish(3);
        QVERIFY(QTest::qWaitFor([&] { return shell.shows > 0; }));
        QCOMPARE(shell.shows, 1);
        QVERIFY(shell.batch().hasSaveFailure());
        QVERIFY(shell.lifetime.windowOpen());
        QVERIFY(QTest::qWaitFor([&] { return shell.batch().taskEnded().isFinished(); }));
        // Delivers what the ended task may still have queued, so a late quit would show in the
        // count.
        QCoreApplication::processEvents();
        QCOMPARE(shell.quits, 0);
    }

    void reopeningTheWindowKeepsTheProcess() {
        WatchedShell shell;
        shell.engine.scripts = {held()};
        QVERIFY(shell.startThenClose({"a.pdf"}));
        // Undoes windowClosed() while the file is still held, so that the stop below finds an open
        // window and doesn't quit.
        shell.lifetime.windowShown();

        shell.engine.calls.front()->fail(
            Compressor::Failure{Compressor::Failure::Kind::NotPDF, QStringLiteral("scripted")});
        QVERIFY(QTest::qWaitFor([&] { return shell.batch().phase().isProblem(); }));
        shell.batch().stop();
        QCOMPARE(shell.quits, 0);
    }
};

// Makes a QCoreApplication without a GUI, whose event loop the waits above run.
QTEST_GUILESS_MAIN(AppLifetime)
#include "tst_app_lifetime.moc"
