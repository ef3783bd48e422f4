// signalChild() keeps a test from signalling its own process group: a QProcess that never
// ran, or has ended, has the process id 0, which kill() takes for the whole group.

#include "tests/support/ChildProcess.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

#include <pthread.h>
#include <signal.h>
#include <time.h>

namespace {

// SIGURG does nothing to a process that has not asked for it, so one sent to the whole group
// by mistake reaches ctest and the shell harmlessly. This process blocks it in every thread,
// so that one sent here stays pending where the test can see it.
constexpr int probe = SIGURG;

// Takes the pending probe, if any; tells whether there was one.
bool probeWasSent() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, probe);
    const timespec now{};
    return sigtimedwait(&set, nullptr, &now) == probe;
}

// How far the process got before the test tries to signal it.
enum class Start { never, programMissing, finished };

}  // namespace

Q_DECLARE_METATYPE(Start)

class SignalChild : public QObject {
    Q_OBJECT

private slots:
    void refusedWithoutARunningChild_data() {
        QTest::addColumn<Start>("start");
        QTest::newRow("never started") << Start::never;
        QTest::newRow("program missing") << Start::programMissing;
        QTest::newRow("finished") << Start::finished;
    }
    void refusedWithoutARunningChild() {
        QFETCH(Start, start);
        QProcess process;
        switch (start) {
            case Start::never:
                break;
            case Start::programMissing:
                process.start(QStringLiteral("/nonexistent/quillmote-test-program"));
                QVERIFY(!process.waitForStarted());
                break;
            case Start::finished:
                process.start(QStringLiteral("true"));
                QVERIFY(process.waitForFinished());
                QCOMPARE(process.exitCode(), 0);
                break;
        }
        // What kill() would take for this test's process group.
        QCOMPARE(process.processId(), 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^not sending signal \\d+ to .*: it is not a "
                                                              "running child"));
        const bool sent = signalChild(process, probe);
        QVERIFY(!probeWasSent());
        QVERIFY(!sent);
    }

    void runningChildIsSignalled() {
        QProcess process;
        // Its standard input stays open, so it runs until the signal ends it.
        process.start(QStringLiteral("cat"));
        QVERIFY(process.waitForStarted());
        QVERIFY(signalChild(process, SIGTERM));
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(process.exitCode(), SIGTERM);
        QVERIFY(!probeWasSent());
    }
};

int main(int argc, char* argv[]) {
    // Before any thread exists: the threads started later block the probe too.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, probe);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    QCoreApplication app(argc, argv);
    SignalChild test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_signal_child.moc"
