// The process and its closed main window: the batch keeps working behind it, and the process
// quits once nothing is left to do; a problem nobody can answer ends the batch first.

#include "app/quillmote/SessionLifetime.h"
#include "tests/support/ShellBatch.h"

#include <QTest>

using namespace quillmote;

Q_DECLARE_METATYPE(quillmote::Phase)
Q_DECLARE_METATYPE(quillmote::HiddenWindowStep)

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

}  // namespace

class AppLifetime : public QObject {
    Q_OBJECT

private slots:
    void stepWithWindowClosed_data() {
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<HiddenWindowStep>("step");
        QTest::newRow("idle") << Phase::idle() << HiddenWindowStep::Quit;
        QTest::newRow("checking") << Phase::checking() << HiddenWindowStep::KeepRunning;
        QTest::newRow("compressing") << Phase::compressing(2, 9) << HiddenWindowStep::KeepRunning;
        QTest::newRow("problem") << Phase::problem(Problem::diskFull()) << HiddenWindowStep::StopThenQuit;
        QTest::newRow("finished") << Phase::finished() << HiddenWindowStep::Quit;
    }

    void stepWithWindowClosed() {
        QFETCH(Phase, phase);
        QFETCH(HiddenWindowStep, step);
        QCOMPARE(quillmote::stepWithWindowClosed(phase), step);
    }

    void closingAnIdleWindowQuits() {
        ShellBatch shell;
        int quits = 0;
        SessionLifetime lifetime(shell.batch(), [&] { ++quits; });
        lifetime.windowClosed();
        QVERIFY(QTest::qWaitFor([&] { return quits == 1; }));
    }

    void quittingWaitsForACancelledFileToWindDown() {
        ShellBatch shell;
        shell.engine.scripts = {held()};
        int quits = 0;
        SessionLifetime lifetime(shell.batch(), [&] { ++quits; });
        shell.batch().start({shell.source("a.pdf")});
        QVERIFY(QTest::qWaitFor([&] { return shell.engine.calls.size() == 1; }));

        shell.batch().stop();
        lifetime.windowClosed();
        QTest::qWait(50);
        QCOMPARE(quits, 0);

        shell.engine.calls.front()->fail(Cancelled{});
        QVERIFY(QTest::qWaitFor([&] { return quits == 1; }));
        QVERIFY(shell.leftoverTemporaryFiles().isEmpty());
    }

    void aWorkingBatchKeepsTheProcessUntilItFinishes() {
        ShellBatch shell;
        shell.engine.scripts = {held(), copyScript()};
        int quits = 0;
        SessionLifetime lifetime(shell.batch(), [&] { ++quits; });
        shell.batch().start({shell.source("a.pdf"), shell.source("b.pdf")});
        QVERIFY(QTest::qWaitFor([&] { return shell.engine.calls.size() == 1; }));

        lifetime.windowClosed();
        QCOMPARE(quits, 0);
        QVERIFY(shell.batch().phase().isChecking());

        EngineCall& call = *shell.engine.calls.front();
        call.report(0, 2);
        call.report(2, 2);
        call.writeCopy(2, 100);
        call.finish(2);
        QVERIFY(QTest::qWaitFor([&] { return shell.batch().phase().isFinished(); }));
        QCOMPARE(shell.batch().resultCount(), 2);
        QVERIFY(QTest::qWaitFor([&] { return quits == 1; }));
    }

    void aProblemBehindAClosedWindowEndsTheBatch_data() {
        QTest::addColumn<bool>("copyFirst");
        QTest::addColumn<bool>("finished");
        QTest::newRow("after a copy: the copies stay") << true << true;
        QTest::newRow("without copies: back to idle") << false << false;
    }

    void aProblemBehindAClosedWindowEndsTheBatch() {
        QFETCH(bool, copyFirst);
        QFETCH(bool, finished);
        ShellBatch shell;
        shell.engine.scripts = {held(), failureScript(Compressor::Failure::Kind::Locked), copyScript()};
        int quits = 0;
        SessionLifetime lifetime(shell.batch(), [&] { ++quits; });
        shell.batch().start({shell.source("a.pdf"), shell.source("b.pdf"), shell.source("c.pdf")});
        QVERIFY(QTest::qWaitFor([&] { return shell.engine.calls.size() == 1; }));
        lifetime.windowClosed();

        EngineCall& call = *shell.engine.calls.front();
        if (copyFirst) {
            call.report(0, 2);
            call.writeCopy(2, 100);
            call.finish(2);
        } else {
            call.fail(Compressor::Failure{Compressor::Failure::Kind::Locked, QStringLiteral("scripted")});
        }
        QVERIFY(QTest::qWaitFor([&] { return quits > 0; }));
        QCOMPARE(shell.batch().phase().isFinished(), finished);
        QCOMPARE(shell.batch().phase().isIdle(), !finished);
        QCOMPARE(quits, 1);
        QCOMPARE(shell.engine.calls.size(), copyFirst ? std::size_t(2) : std::size_t(1));
    }

    void reopeningTheWindowKeepsTheProcess() {
        ShellBatch shell;
        shell.engine.scripts = {held()};
        int quits = 0;
        SessionLifetime lifetime(shell.batch(), [&] { ++quits; });
        shell.batch().start({shell.source("a.pdf")});
        QVERIFY(QTest::qWaitFor([&] { return shell.engine.calls.size() == 1; }));
        lifetime.windowClosed();
        lifetime.windowShown();

        shell.engine.calls.front()->fail(
            Compressor::Failure{Compressor::Failure::Kind::NotPDF, QStringLiteral("scripted")});
        QVERIFY(QTest::qWaitFor([&] { return shell.batch().phase().isProblem(); }));
        shell.batch().stop();
        QCOMPARE(quits, 0);
    }
};

QTEST_GUILESS_MAIN(AppLifetime)
#include "tst_app_lifetime.moc"
