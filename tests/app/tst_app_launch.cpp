// Files named on the command line: how the arguments become files, and how they start the
// batch as a drop of them would, or are refused with the window's reason.

#include "app/quillmote/LaunchFiles.h"
#include "tests/support/ShellBatch.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillmote;

class AppLaunch : public QObject {
    Q_OBJECT

private slots:
    void argumentsBecomeFiles_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QList<QUrl>>("files");
        const auto local = [](const char* path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); };
        QTest::newRow("absolute path") << QStringList{"/docs/a.pdf"} << QList<QUrl>{local("/docs/a.pdf")};
        QTest::newRow("relative path") << QStringList{"a.pdf"} << QList<QUrl>{local("/work/here/a.pdf")};
        QTest::newRow("relative path upwards")
            << QStringList{"../b/c.pdf"} << QList<QUrl>{local("/work/b/c.pdf")};
        QTest::newRow("file URI") << QStringList{"file:///docs/My%20Report.pdf"}
                                  << QList<QUrl>{local("/docs/My Report.pdf")};
        QTest::newRow("a colon in a relative name")
            << QStringList{"ch:1.pdf"} << QList<QUrl>{local("/work/here/ch:1.pdf")};
        QTest::newRow("other URL stays a URL")
            << QStringList{"https://example.org/a.pdf"} << QList<QUrl>{QUrl("https://example.org/a.pdf")};
        QTest::newRow("several, in order")
            << QStringList{"b.pdf", "file:///a.pdf", "/c.txt"}
            << QList<QUrl>{local("/work/here/b.pdf"), local("/a.pdf"), local("/c.txt")};
        QTest::newRow("none") << QStringList{} << QList<QUrl>{};
    }
    void argumentsBecomeFiles() {
        QFETCH(QStringList, arguments);
        QFETCH(QList<QUrl>, files);
        QCOMPARE(launchedFiles(arguments, QStringLiteral("/work/here")), files);
    }

    void filesStartTheBatchAsADropWould() {
        ShellBatch shell;
        LaunchFiles launch(shell.batch());
        const QUrl pdf = shell.source("a.pdf");
        const QUrl missing = QUrl::fromLocalFile(QStringLiteral("/nonexistent/b.pdf"));
        // Not a file: a drop leaves it out, and so does a launch.
        launch.open({pdf, QUrl("https://example.org/c.pdf"), missing});
        QVERIFY(launch.refusal().isEmpty());
        QCOMPARE(shell.batch().files(), (QList<QUrl>{pdf, missing}));
        QVERIFY(!shell.batch().phase().isIdle());
        QVERIFY(QTest::qWaitFor([&] { return shell.engine.calls.size() == 1; }));
    }

    void nothingToOpenSaysNothing() {
        ShellBatch shell;
        LaunchFiles launch(shell.batch());
        launch.open({QUrl("https://example.org/c.pdf")});
        QVERIFY(launch.refusal().isEmpty());
        QVERIFY(shell.batch().phase().isIdle());
    }

    void aBusyBatchRefusesWithItsReason() {
        ShellBatch shell;
        shell.engine.scripts = {FileScript{.end = FileScript::End::Hold}};
        LaunchFiles launch(shell.batch());
        QSignalSpy refusals(&launch, &LaunchFiles::refusalChanged);
        const QUrl first = shell.source("a.pdf");
        launch.open({first});
        QVERIFY(QTest::qWaitFor([&] { return shell.engine.calls.size() == 1; }));

        launch.open({shell.source("b.pdf")});
        QCOMPARE(launch.refusal(), launchRefusal(shell.batch()));
        QVERIFY(launch.refusal().contains(QStringLiteral("still working")));
        QCOMPARE(refusals.count(), 1);
        QCOMPARE(shell.batch().files(), QList<QUrl>{first});

        // Finished, the copies still show: that drop is refused too, for its own reason.
        shell.engine.calls.front()->writeCopy(1, 100);
        shell.engine.calls.front()->finish(1);
        QVERIFY(QTest::qWaitFor([&] { return shell.batch().phase().isFinished(); }));
        launch.open({shell.source("c.pdf")});
        QVERIFY(launch.refusal().contains(QStringLiteral("Clear the finished copies")));

        // Once the batch can take files again the reason is gone.
        shell.batch().clear();
        QVERIFY(QTest::qWaitFor([&] { return shell.batch().canStart(); }));
        QVERIFY(launch.refusal().isEmpty());
    }

    void aSaveFailureRefusesWithItsReason() {
        ShellBatch shell;
        shell.engine.scripts = {FileScript{.end = FileScript::End::Hold}};
        LaunchFiles launch(shell.batch());
        launch.open({shell.source("a.pdf")});
        QVERIFY(QTest::qWaitFor([&] { return shell.engine.calls.size() == 1; }));
        // The copy holds fewer pages than the engine claims: it cannot be saved.
        EngineCall& call = *shell.engine.calls.front();
        call.report(0, 3);
        call.writeCopy(2, 100);
        call.finish(3);
        QVERIFY(QTest::qWaitFor([&] { return shell.batch().hasSaveFailure(); }));
        QVERIFY(QTest::qWaitFor([&] { return shell.batch().taskEnded().isFinished(); }));

        launch.open({shell.source("b.pdf")});
        QVERIFY(launch.refusal().contains(QStringLiteral("could not save")));
        QVERIFY(shell.engine.calls.size() == 1);
        launch.dismiss();
        QVERIFY(launch.refusal().isEmpty());
    }

    void anIdleBatchHasNoReason() {
        ShellBatch shell;
        QVERIFY(launchRefusal(shell.batch()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(AppLaunch)
#include "tst_app_launch.moc"
