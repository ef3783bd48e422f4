// The window application ended by a logout or `kill`: SIGTERM and SIGHUP make it stop its
// batch and quit on its own rather than die, so that nothing of a batch is left behind.

#include "tests/support/ChildProcess.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <csignal>

namespace {

const QString program = QStringLiteral(QUILLMOTE_APP);

}  // namespace

class AppSignals : public QObject {
    Q_OBJECT

private slots:
    void quitsCleanly_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void quitsCleanly() {
        QFETCH(int, signal);
        const TestHome home;
        // A runtime folder of its own keeps the single-instance socket away from any other
        // Quillmote; the socket appearing there also tells that the signals are handled.
        const QString runtime = home.folder("runtime");
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

        QProcess app;
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(program, {});
        QVERIFY(app.waitForStarted());
        const pid_t child = static_cast<pid_t>(app.processId());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(runtime).filePath("quillmote.socket")), 30000);
        QCOMPARE(app.state(), QProcess::Running);
        QCOMPARE(static_cast<pid_t>(app.processId()), child);
        QVERIFY(signalChild(app, signal));
        QVERIFY(app.waitForFinished(30000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        QVERIFY(!QFile::exists(QDir(runtime).filePath("quillmote.socket")));
    }
};

QTEST_GUILESS_MAIN(AppSignals)
#include "app_signals.moc"
