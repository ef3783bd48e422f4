// Files named on the command line: how the arguments become files, and how the batch takes
// them as a drop of them would, or refuses them with the window's reason.

#include "app/quillmote/LaunchFiles.h"
#include "core/LocalPath.h"
#include "tests/support/ShellBatch.h"
#include "texts/RefusedFiles.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace quillmote;

// Follows files from raw command line bytes to a batch at work. The first tests turn arguments
// into URLs and check that bytes which are not UTF-8 come through unchanged. The later ones open
// URLs through LaunchFiles on a ShellBatch, whose scripted engine records its calls and can hold
// one until the test finishes it. Engine calls start from the event loop, so tests wait for a call
// to appear before they touch it. A last table checks the refusal texts by state, without a batch.
Q_DECLARE_METATYPE(quillmote::Phase)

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
        // The path is cleaned as well as joined: /work/here/../b/c.pdf becomes /work/b/c.pdf.
        QTest::newRow("relative path upwards")
            << QList<QByteArray>{"../b/c.pdf"} << QList<QUrl>{local("/work/b/c.pdf")};
        QTest::newRow("file URI") << QList<QByteArray>{"file:///docs/My%20Report.pdf"}
                                  << QList<QUrl>{local("/docs/My Report.pdf")};
        // The literal is split after \xbc because the c of "cher" is a hex digit and would be read
        // as part of the escape.
        QTest::newRow("file URI in UTF-8 as typed") << QList<QByteArray>{"file:///docs/B\xc3\xbc" "cher/a b.pdf"}
                                                    << QList<QUrl>{local("/docs/Bücher/a b.pdf")};
        // Read as a URL, this name would have the scheme "ch"; it has to stay a file name in the
        // working directory.
        QTest::newRow("a colon in a relative name")
            << QList<QByteArray>{"ch:1.pdf"} << QList<QUrl>{local("/work/here/ch:1.pdf")};
        QTest::newRow("other URL stays a URL") << QList<QByteArray>{"https://example.org/a.pdf"}
                                               << QList<QUrl>{QUrl("https://example.org/a.pdf")};
        QTest::newRow("several, in order")
            << QList<QByteArray>{"b.pdf", "file:///a.pdf", "/c.txt"}
            << QList<QUrl>{local("/work/here/b.pdf"), local("/a.pdf"), local("/c.txt")};
        QTest::newRow("none") << QList<QByteArray>{} << QList<QUrl>{};
        QTest::newRow("path not UTF-8") << QList<QByteArray>{"/docs/caf\xe9.pdf"} << QList<QUrl>{notUTF8};
        // Two steps up from /work/here reach the root, so this gives the same file as the absolute
        // path above.
        QTest::newRow("relative path not UTF-8")
            << QList<QByteArray>{"../../docs/caf\xe9.pdf"} << QList<QUrl>{notUTF8};
        QTest::newRow("file URI not UTF-8, percent-encoded")
            << QList<QByteArray>{"file:///docs/caf%E9.pdf"} << QList<QUrl>{notUTF8};
        // The raw byte E9 and its encoded form %E9 have to give the same URL.
        QTest::newRow("file URI not UTF-8, as typed")
            << QList<QByteArray>{"file:///docs/caf\xe9.pdf"} << QList<QUrl>{notUTF8};
    }
    void argumentsBecomeFiles() {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(QList<QUrl>, files);
        QCOMPARE(launchedFiles(arguments, "/work/here"), files);
    }

    // Here the working directory is not UTF-8 either: its byte FC and the name's E9 both come
    // back, and %FF in the URI becomes the single byte FF.
    void aFileNotUTF8KeepsItsBytes() {
        const QList<QUrl> files = launchedFiles({"caf\xe9.pdf", "file:///in/%FF.pdf"}, "/w\xfc");
        QCOMPARE(files.size(), 2);
        QCOMPARE(localPathOf(files[0]), QByteArray("/w\xfc/caf\xe9.pdf"));
        QCOMPARE(localPathOf(files[1]), QByteArray("/in/\xff.pdf"));
    }

    // The parser hands back decoded texts; the files are the arguments they were decoded from.
    void positionalArgumentsKeepTheirBytes() {
        // The first "--" ends the options and is no file. The second comes after it and so is
        // positional, as is "-x.pdf" despite its dash.
        const QList<QByteArray> arguments{"--", "caf\xe9.pdf", "a.pdf", "--", "-x.pdf"};
        QStringList positional;
        // Decoding may lose the byte E9, so encoding these texts again could not be relied on to
        // give the argument back.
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
        // The missing file stays in the batch: being a local file is enough to be taken, and
        // existence is not checked here.
        QCOMPARE(shell.batch().files(), (QList<QUrl>{pdf, missing}));
        QVERIFY(!shell.batch().phase().isIdle());
        QVERIFY(QTest::qWaitFor([&] { return shell.engine.calls.size() == 1; }));
    }

    // URLs that are left out are not a refusal: the text stays empty and the batch idle.
    void nothingToOpenSaysNothing() {
        ShellBatch shell;
        LaunchFiles launch(shell.batch());
        launch.open({QUrl("https://example.org/c.pdf")});
        QVERIFY(launch.refusal().isEmpty());
        QVERIFY(shell.batch().phase().isIdle());
    }

    // Handed over to a batch at work, files join its end; over finished copies, they clear
    // them and start a batch of their own.
    void filesJoinABusyBatchOrFollowAFinishedOne() {
        ShellBatch shell;
        // Held calls end only when the test finishes them, so the batch is surely still busy when
        // b.pdf is opened.
        shell.engine.scripts.assign(4, FileScript{.end = FileScript::End::Hold});
        LaunchFiles launch(shell.batch());
        QSignalSpy refusals(&launch, &LaunchFiles::refusalChanged);
        const QUrl a = shell.source("a.pdf");
        const QUrl b = shell.source("b.pdf");
        launch.open({a});
        QVERIFY(QTest::qWaitFor([&] { return shell.engine.calls.size() == 1; }));

        launch.open({b});
        QCOMPARE(shell.batch().files(), (QList<QUrl>{a, b}));
        QCOMPARE(shell.batch().index(), 0);
        for (int file = 0; file < 2; ++file) {
            // Waits for this file's own call before using calls.back(): for b.pdf that is the
            // second call, which comes only after a.pdf is finished.
            QVERIFY(QTest::qWaitFor([&] { return shell.engine.calls.size() == std::size_t(file + 1); }));
            // One page written and one page claimed agree, so the copy can be saved.
            shell.engine.calls.back()->writeCopy(1, 100);
            shell.engine.calls.back()->finish(1);
        }
        QVERIFY(QTest::qWaitFor([&] { return shell.batch().phase().isFinished(); }));
        QCOMPARE(shell.batch().results().size(), 2);

        const QUrl c = shell.source("c.pdf");
        launch.open({c});
        QCOMPARE(shell.batch().files(), QList<QUrl>{c});
        QVERIFY(shell.batch().results().isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return shell.engine.calls.size() == 3; }));
        QCOMPARE(shell.engine.calls.back()->source, c.toLocalFile());
        QVERIFY(launch.refusal().isEmpty());
        // The signal count also rules out a refusal that appeared and was cleared again in
        // between.
        QCOMPARE(refusals.count(), 0);
    }

    void aProblemRefusesWithItsReasonUntilDecided() {
        ShellBatch shell;
        // The first call fails as locked and the second holds, so the retry leaves the batch
        // working instead of stopping at the same problem again.
        shell.engine.scripts = {FileScript{.end = FileScript::End::Failure,
                                           .failure = {Compressor::Failure::Kind::Locked, "scripted"}},
                                FileScript{.end = FileScript::End::Hold}};
        LaunchFiles launch(shell.batch());
        const QUrl a = shell.source("a.pdf");
        launch.open({a});
        QVERIFY(QTest::qWaitFor([&] { return shell.batch().phase().isProblem(); }));

        launch.open({shell.source("b.pdf")});
        QVERIFY(launch.refusal().contains(QStringLiteral("waiting for you to decide")));
        QCOMPARE(shell.batch().files(), QList<QUrl>{a});
        // Retried, the batch works again and would take the files: nothing left to say.
        shell.batch().retry();
        // The refusal goes away with the batch's change of state, without a call to dismiss or
        // another open.
        QVERIFY(launch.refusal().isEmpty());
        // The refused b.pdf was not kept for later: the retry works on a.pdf alone.
        QCOMPARE(shell.batch().files(), QList<QUrl>{a});
    }

    void aSaveFailureRefusesWithItsReason() {
        ShellBatch shell;
        shell.engine.scripts = {FileScript{.end = FileScript::End::Hold}};
        LaunchFiles launch(shell.batch());
        launch.open({shell.source("a.pdf")});
        QVERIFY(QTest::qWaitFor([&] { return shell.engine.calls.size() == 1; }));
        // The copy holds fewer pages than the engine claims: it cannot be saved.
        EngineCall& call = *shell.engine.calls.front();
        // Three pages are reported and claimed at the end, but only two are written.
        call.report(0, 3);
        call.writeCopy(2, 100);
        call.finish(3);
        QVERIFY(QTest::qWaitFor([&] { return shell.batch().hasSaveFailure(); }));
        // The failure can show before the batch's task has ended; waiting for both means nothing
        // is still running when the next files are opened.
        QVERIFY(QTest::qWaitFor([&] { return shell.batch().taskEnded().isFinished(); }));

        launch.open({shell.source("b.pdf")});
        QVERIFY(launch.refusal().contains(QStringLiteral("could not save")));
        // The refused file reached no engine: the only call is still that of a.pdf.
        QVERIFY(shell.engine.calls.size() == 1);
        launch.dismiss();
        QVERIFY(launch.refusal().isEmpty());
    }

    // Empty words stand for a state that takes the files. The phase alone does not decide: idle
    // and finished take them without a save failure and refuse them with one.
    void refusalsByState_data() {
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<bool>("saveFailure");
        QTest::addColumn<QString>("words");
        QTest::newRow("idle") << Phase::idle() << false << QString();
        QTest::newRow("checking") << Phase::checking() << false << QString();
        QTest::newRow("compressing") << Phase::compressing(1, 3) << false << QString();
        QTest::newRow("finished") << Phase::finished() << false << QString();
        QTest::newRow("problem") << Phase::problem(Problem::locked()) << false << "waiting for you to decide";
        QTest::newRow("idle, save failure") << Phase::idle() << true << "could not save";
        QTest::newRow("finished, save failure") << Phase::finished() << true << "could not save";
    }
    void refusalsByState() {
        QFETCH(Phase, phase);
        QFETCH(bool, saveFailure);
        QFETCH(QString, words);
        const QString refusal = texts::refusedFiles(phase, saveFailure);
        // Emptiness is compared first because every string contains the empty one: the check below
        // would pass for any refusal where none is expected.
        QCOMPARE(refusal.isEmpty(), words.isEmpty());
        QVERIFY(refusal.contains(words));
    }
};

// Needs no display: a QCoreApplication is enough for the event loop the waits run on.
QTEST_GUILESS_MAIN(AppLaunch)
#include "tst_app_launch.moc"
