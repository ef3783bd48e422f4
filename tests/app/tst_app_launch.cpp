// Files named on the command line: how the arguments become files, and how they start the
// batch as a drop of them would, or are refused with the window's reason.

#include "app/quillmote/LaunchFiles.h"
#include "core/LocalPath.h"
#include "tests/support/ShellBatch.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace quillmote;

// Follows a launch from raw bytes to a running batch. launchedFiles() turns arguments and a
// working directory into URLs, positionalBytes() finds the raw arguments behind the parser's
// decoded texts, and LaunchFiles::open() starts the batch with the URLs or keeps a refusal. The
// first tests work on plain values. The later ones hold the engine's first call open to fix the
// batch in one state, then move it on by hand and read refusal() again.
class AppLaunch : public QObject {
    Q_OBJECT

private slots:
    void argumentsBecomeFiles_data() {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<QList<QUrl>>("files");
        const auto local = [](const char* path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); };
        // Only percent-encoded does a byte that is not UTF-8 survive in a URL.
        const QUrl notUTF8 = QUrl::fromEncoded("file:///docs/caf%E9.pdf");
        QTest::newRow("absolute path")
            << QList<QByteArray>{"/docs/a.pdf"} << QList<QUrl>{local("/docs/a.pdf")};
        QTest::newRow("relative path")
            << QList<QByteArray>{"a.pdf"} << QList<QUrl>{local("/work/here/a.pdf")};
        QTest::newRow("relative path upwards")
            << QList<QByteArray>{"../b/c.pdf"} << QList<QUrl>{local("/work/b/c.pdf")};
        QTest::newRow("file URI") << QList<QByteArray>{"file:///docs/My%20Report.pdf"}
                                  << QList<QUrl>{local("/docs/My Report.pdf")};
        // The literal is split after \xbc because a hex escape takes in every hex digit that
        // follows it, and the "c" of "cher" is one.
        QTest::newRow("file URI in UTF-8 as typed") << QList<QByteArray>{"file:///docs/B\xc3\xbc" "cher/a b.pdf"}
                                                    << QList<QUrl>{local("/docs/Bücher/a b.pdf")};
        // Read as a URL, "ch" would be the scheme. The expected result is a file of that name in
        // the working directory.
        QTest::newRow("a colon in a relative name")
            << QList<QByteArray>{"ch:1.pdf"} << QList<QUrl>{local("/work/here/ch:1.pdf")};
        QTest::newRow("other URL stays a URL") << QList<QByteArray>{"https://example.org/a.pdf"}
                                               << QList<QUrl>{QUrl("https://example.org/a.pdf")};
        QTest::newRow("several, in order")
            << QList<QByteArray>{"b.pdf", "file:///a.pdf", "/c.txt"}
            << QList<QUrl>{local("/work/here/b.pdf"), local("/a.pdf"), local("/c.txt")};
        QTest::newRow("none") << QList<QByteArray>{} << QList<QUrl>{};
        QTest::newRow("path not UTF-8") << QList<QByteArray>{"/docs/caf\xe9.pdf"} << QList<QUrl>{notUTF8};
        // Two levels up from /work/here is the root, so this ends at the same URL as the absolute
        // path above.
        QTest::newRow("relative path not UTF-8")
            << QList<QByteArray>{"../../docs/caf\xe9.pdf"} << QList<QUrl>{notUTF8};
        QTest::newRow("file URI not UTF-8, percent-encoded")
            << QList<QByteArray>{"file:///docs/caf%E9.pdf"} << QList<QUrl>{notUTF8};
        // The raw byte \xe9 and the typed escape %E9 have to give equal URLs, or one file could
        // appear under two names.
        QTest::newRow("file URI not UTF-8, as typed")
            << QList<QByteArray>{"file:///docs/caf\xe9.pdf"} << QList<QUrl>{notUTF8};
    }
    void argumentsBecomeFiles() {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(QList<QUrl>, files);
        QCOMPARE(launchedFiles(arguments, "/work/here"), files);
    }

    void aFileNotUTF8KeepsItsBytes() {
        // The working directory carries a byte that is not UTF-8 as well, so joining it to a
        // relative name must not pass through decoded text. In the URI, %FF stands for the single
        // byte \xff.
        const QList<QUrl> files = launchedFiles({"caf\xe9.pdf", "file:///in/%FF.pdf"}, "/w\xfc");
        QCOMPARE(files.size(), 2);
        QCOMPARE(localPathOf(files[0]), QByteArray("/w\xfc/caf\xe9.pdf"));
        QCOMPARE(localPathOf(files[1]), QByteArray("/in/\xff.pdf"));
    }

    // The parser hands back decoded texts; the files are the arguments they were decoded from.
    void positionalArgumentsKeepTheirBytes() {
        // The first "--" ends the options and is not a file. The second comes after it, so it is a
        // name like any other, as is "-x.pdf". That is why the expected result is the list without
        // its first entry.
        const QList<QByteArray> arguments{"--", "caf\xe9.pdf", "a.pdf", "--", "-x.pdf"};
        QStringList positional;
        // Where file names are decoded as UTF-8, the byte \xe9 is lost here. The text alone cannot
        // give it back, so positionalBytes() needs the arguments too.
        for (const QByteArray& argument : arguments.mid(1))
            positional.append(QFile::decodeName(argument));
        QCOMPARE(positionalBytes(positional, arguments), arguments.mid(1));
    }

    void filesStartTheBatchAsADropWould() {
        ShellBatch shell;
        LaunchFiles launch(shell.batch());
        const QUrl pdf = shell.source("a.pdf");
        const QUrl missing = QUrl::fromLocalFile(QStringLiteral("/nonexistent/b.pdf"));
        // Not a file: a drop leaves it out, and so does a launch.
        launch.open({pdf, QUrl("https://example.org/c.pdf"), missing});
        QVERIFY(launch.refusal().isEmpty());
        // The missing file stays in the list: being a local file is enough at this point, and
        // whether it exists is not asked yet.
        QCOMPARE(shell.batch().files(), (QList<QUrl>{pdf, missing}));
        QVERIFY(!shell.batch().phase().isIdle());
        QVERIFY(QTest::qWaitFor([&] { return shell.engine.calls.size() == 1; }));
    }

    void nothingToOpenSaysNothing() {
        ShellBatch shell;
        LaunchFiles launch(shell.batch());
        // Once the web address is left out no file remains, which is neither a start nor a
        // refusal.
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
        // One refused launch gives one change signal. The earlier open(), which was accepted,
        // added none.
        QCOMPARE(refusals.count(), 1);
        // The refused file is dropped, not queued behind the one at work.
        QCOMPARE(shell.batch().files(), QList<QUrl>{first});

        // Finished, the copies still show: the reason on show says so, and a drop then is
        // refused for that reason too.
        shell.engine.calls.front()->writeCopy(1, 100);
        shell.engine.calls.front()->finish(1);
        QVERIFY(QTest::qWaitFor([&] { return shell.batch().phase().isFinished(); }));
        QVERIFY(launch.refusal().contains(QStringLiteral("Clear the finished copies")));
        launch.open({shell.source("c.pdf")});
        QVERIFY(launch.refusal().contains(QStringLiteral("Clear the finished copies")));
        QCOMPARE(shell.batch().files(), QList<QUrl>{first});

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
        // The failure can be seen before the batch's task has ended. Waiting for both means that
        // the refusal below is due to the failure and not to a batch still at work.
        QVERIFY(QTest::qWaitFor([&] { return shell.batch().taskEnded().isFinished(); }));

        launch.open({shell.source("b.pdf")});
        QVERIFY(launch.refusal().contains(QStringLiteral("could not save")));
        // Still the one call from the first launch: b.pdf never reached the engine.
        QVERIFY(shell.engine.calls.size() == 1);
        // Dismissing empties the reason on its own, without the batch being cleared first.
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
