// The main window's model over a real batch: the phase handler's hooks, the drop, the
// keyboard focus rule, and the title, layout and commands following the batch.

#include "tests/support/ShellBatch.h"
#include "window/ContentModel.h"
#include "window/FileCommands.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillmote;

namespace {

FileScript copyScript() {
    return FileScript{.end = FileScript::End::Copy};
}
// The text "scripted" travels with the failure and turns up again in the Problem, where the tests
// compare it.
FileScript failureScript(Compressor::Failure::Kind kind) {
    return FileScript{.end = FileScript::End::Failure, .failure = {kind, QStringLiteral("scripted")}};
}

// Takes a phase query such as &Phase::isFinished and runs the event loop until it holds. The phase
// is read anew at each poll. On timeout the result is false, so callers wrap it in QVERIFY.
bool waitForPhase(Batch& batch, bool (Phase::*is)() const) {
    return QTest::qWaitFor([&] { return (batch.phase().*is)(); });
}

}  // namespace

// Each test makes a ShellBatch, queues one script for each engine run it cares about, and attaches
// the model before starting. What the batch does at once is checked directly after the call; what
// depends on the engine is awaited through the event loop.
class WindowContent : public QObject {
    Q_OBJECT

private slots:
    void receiptBeginsOnlyWhenANewBatchStarts() {
        ShellBatch shell;
        // Used in order, one for each file: a.pdf gives a copy, b.pdf stops as locked, and c.pdf
        // gives a copy after the skip.
        shell.engine.scripts = {copyScript(), failureScript(Compressor::Failure::Kind::Locked), copyScript()};
        ContentModel content;
        content.setBatch(&shell.batch());
        QSignalSpy began(&content, &ContentModel::receiptBegan);
        QSignalSpy ended(&content, &ContentModel::receiptEnded);

        shell.batch().start({shell.source("a.pdf"), shell.source("b.pdf"), shell.source("c.pdf")});
        // Checked without waiting, so the signal must be sent within start() itself.
        QCOMPARE(began.count(), 1);
        QVERIFY(waitForPhase(shell.batch(), &Phase::isProblem));
        // Stopping at a problem ends the receipt too, not just the end of the batch.
        QCOMPARE(ended.count(), 1);

        shell.batch().skipFile();  // problem to checking: the same batch goes on
        QVERIFY(waitForPhase(shell.batch(), &Phase::isFinished));
        QCOMPARE(began.count(), 1);

        shell.batch().clear();
        QCOMPARE(ended.count(), 2);
    }

    void eachProblemIsEnteredOnceWhileTheBatchStillHoldsTheOldPhase() {
        ShellBatch shell;
        shell.engine.scripts = {failureScript(Compressor::Failure::Kind::NotPDF),
                                failureScript(Compressor::Failure::Kind::NotPDF)};
        ContentModel content;
        content.setBatch(&shell.batch());
        QList<Problem> problems;
        QStringList filesAtProblem;
        bool sawOldPhase = true;
        // Keeps what the model and batch say at the moment of the signal. The flag starts true and
        // is combined with each new observation, so a single signal sent after the phase had
        // changed would leave it false.
        connect(&content, &ContentModel::problemEntered, this, [&](const Problem& problem) {
            problems << problem;
            filesAtProblem << content.currentFile();
            sawOldPhase = sawOldPhase && !shell.batch().phase().isProblem();
        });

        shell.batch().start({shell.source("notes.txt"), shell.source("b.pdf")});
        QVERIFY(waitForPhase(shell.batch(), &Phase::isProblem));
        shell.batch().retry();
        // Counts the problems instead of waiting for isProblem, because the phase alone cannot
        // tell the second problem from the first.
        QVERIFY(QTest::qWaitFor([&] { return problems.size() == 2; }));
        QCOMPARE(problems, (QList<Problem>{Problem::notPDF("scripted"), Problem::notPDF("scripted")}));
        // The retry takes up the same file again, so notes.txt appears twice and b.pdf is never
        // reached.
        QCOMPARE(filesAtProblem, (QStringList{"notes.txt", "notes.txt"}));
        QVERIFY(sawOldPhase);
    }

    void dropIsRefusedWhenItCannotStartABatch_data() {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<bool>("saveFailureWaiting");

        // The three refusals have different causes: no local file among the links, no link at all,
        // and a usable file that meets a batch still waiting on a save failure.
        QTest::newRow("only a web link") << QList{QUrl("https://example.org/a.pdf")} << false;
        QTest::newRow("nothing") << QList<QUrl>{} << false;
        QTest::newRow("a save failure waits") << QList{QUrl::fromLocalFile("/tmp/a.pdf")} << true;
    }

    void dropIsRefusedWhenItCannotStartABatch() {
        QFETCH(QList<QUrl>, urls);
        QFETCH(bool, saveFailureWaiting);
        ShellBatch shell;
        if (saveFailureWaiting) {
            // With the folder failing to open, start() records the save failure at once, so no
            // phase needs to be awaited.
            shell.failToOpenFolder = true;
            shell.batch().start({shell.source("first.pdf")});
            QVERIFY(shell.batch().hasSaveFailure());
        }
        ContentModel content;
        content.setBatch(&shell.batch());
        content.setDropTarget(true);

        QVERIFY(!content.drop(urls, QPointF(10, 20)));
        // The same checks hold for each row, as a start that failed to open the folder also leaves
        // the batch idle and without files.
        QVERIFY(shell.batch().phase().isIdle());
        QVERIFY(shell.batch().files().isEmpty());
        QVERIFY(content.isDropTarget());  // the drag's end switches the highlight off
        QVERIFY(!content.hasDropPoint());
    }

    void dropStartsABatchWithTheFilesAndShowsWhereTheyCameFrom() {
        ShellBatch shell;
        shell.engine.scripts = {copyScript(), copyScript()};
        ContentModel content;
        content.setBatch(&shell.batch());
        content.setDropTarget(true);
        const QUrl a = shell.source("a.pdf");
        const QUrl b = shell.source("b.pdf");
        // The drop point can be seen only while the receipt begins; it is gone once drop()
        // returns. It is therefore copied in the handler, and stays empty if the signal comes
        // without a point.
        std::optional<QPointF> pointAtReceipt;
        connect(&content, &ContentModel::receiptBegan, this, [&] {
            if (content.hasDropPoint()) {
                pointAtReceipt = content.dropPoint();
            }
        });

        QVERIFY(content.drop({b, QUrl("https://example.org/x.pdf"), a}, QPointF(120, 64)));
        // The web link is left out and the local files keep the order in which they were dropped,
        // b before a.
        QCOMPARE(shell.batch().files(), (QList<QUrl>{b, a}));
        QVERIFY(shell.batch().phase().isChecking());
        QCOMPARE(pointAtReceipt, std::optional<QPointF>(QPointF(120, 64)));
        QVERIFY(!content.hasDropPoint());
        QVERIFY(!content.isDropTarget());
    }

    void choosingNothingStartsNothing() {
        ShellBatch shell;
        ContentModel content;
        content.setBatch(&shell.batch());
        // An empty choice, as from a cancelled dialog, must leave the batch idle and the model
        // ready for a real choice.
        content.choose({});
        QVERIFY(shell.batch().phase().isIdle());
        content.choose({shell.source("a.pdf")});
        QVERIFY(shell.batch().phase().isChecking());
    }

    void chooseTakesFocusAfterAClearFromTheClearButton_data() {
        QTest::addColumn<bool>("clearFocused");
        QTest::newRow("clear had focus") << true;
        QTest::newRow("clear had no focus") << false;
    }

    void chooseTakesFocusAfterAClearFromTheClearButton() {
        QFETCH(bool, clearFocused);
        ShellBatch shell;
        shell.engine.scripts = {copyScript()};
        ContentModel content;
        content.setBatch(&shell.batch());
        shell.batch().start({shell.source("a.pdf")});
        QVERIFY(waitForPhase(shell.batch(), &Phase::isFinished));

        // Must be set before clear(), since the model decides during the clear whether the focus
        // is to move.
        content.setClearFocused(clearFocused);
        shell.batch().clear();
        // Clearing takes the footer away, and with it the focus; the answer was kept.
        content.setClearFocused(false);
        QCOMPARE(content.takeChooseFocus(), clearFocused);
        // Taking the answer uses it up, so a second request cannot move the focus again.
        QVERIFY(!content.takeChooseFocus());
    }

    void aProblemEndedWithoutCopiesMovesNoFocus() {
        ShellBatch shell;
        shell.engine.scripts = {failureScript(Compressor::Failure::Kind::Damaged)};
        ContentModel content;
        content.setBatch(&shell.batch());
        shell.batch().start({shell.source("a.pdf")});
        QVERIFY(waitForPhase(shell.batch(), &Phase::isProblem));
        // The clear button is marked as focused here too, and the batch also becomes idle, but
        // from a problem instead of a finished batch. Idle alone must not move the focus.
        content.setClearFocused(true);
        shell.batch().stop();
        QVERIFY(shell.batch().phase().isIdle());
        QVERIFY(!content.takeChooseFocus());
    }

    void titleAndLayoutFollowTheBatch() {
        ShellBatch shell;
        shell.engine.scripts = {copyScript()};
        ContentModel content;
        content.setBatch(&shell.batch());
        QCOMPARE(content.title(), "Quillmote");
        QVERIFY(content.showsDropZone());
        QVERIFY(!content.showsWorkingColumn());

        shell.batch().start({shell.source("report.pdf")});
        // The title and layout are right as soon as start() returns. Compressing comes later, from
        // the engine, and is awaited through the title.
        QCOMPARE(content.title(), "Checking");
        QCOMPARE(content.currentFile(), "report.pdf");
        QVERIFY(!content.showsDropZone());
        QVERIFY(content.showsWorkingColumn());
        QVERIFY(content.showsStatus());
        QVERIFY(QTest::qWaitFor([&] { return content.title() == "Compressing"; }));

        QVERIFY(waitForPhase(shell.batch(), &Phase::isFinished));
        QCOMPARE(content.title(), "1 PDF ready");
        QVERIFY(!content.showsStatus());
        QVERIFY(content.showsWorkingColumn());

        shell.batch().clear();
        // The batch is already idle, but while a departure is set the model keeps the finished
        // title and shows the working column together with the drop zone. Setting nullopt ends
        // this overlap, and the idle title returns.
        content.setDeparture(1);
        QCOMPARE(content.title(), "1 PDF ready");
        QVERIFY(content.showsDropZone());
        QVERIFY(content.showsWorkingColumn());
        QVERIFY(content.departing());
        content.setDeparture(std::nullopt);
        QCOMPARE(content.title(), "Quillmote");
        QVERIFY(!content.showsWorkingColumn());
    }

    void commandsFollowTheBatch() {
        ShellBatch shell;
        shell.engine.scripts = {copyScript()};
        FileCommands commands;
        commands.setBatch(&shell.batch());
        QVERIFY(commands.canOpen());
        QVERIFY(!commands.canClear());

        commands.clear();  // disabled: must not touch the batch
        commands.open({shell.source("a.pdf")});
        QVERIFY(!commands.canOpen());
        // The batch is running and has no copy to show yet; the command becomes available with the
        // finished copy.
        QVERIFY(!commands.canShowInFinder());
        QVERIFY(waitForPhase(shell.batch(), &Phase::isFinished));
        QVERIFY(commands.canClear());
        QVERIFY(commands.canShowInFinder());

        commands.clear();
        QVERIFY(shell.batch().phase().isIdle());
        QVERIFY(commands.canOpen());

        shell.failToOpenFolder = true;
        commands.open({shell.source("b.pdf")});
        // The batch does not get going here, yet opening stays disabled until the failure is
        // cleared: being idle is not enough for canOpen().
        QVERIFY(shell.batch().hasSaveFailure());
        QVERIFY(!commands.canOpen());
        shell.batch().clearSaveFailure();
        QVERIFY(commands.canOpen());
    }
};

// Runs with a core application only, as these tests use models and no windows. A test needing a
// window or the application palette would not work under this main.
QTEST_GUILESS_MAIN(WindowContent)
#include "tst_window_content.moc"
