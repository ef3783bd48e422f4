// The main window's model over a real batch and the main area's motion: the drop, the
// keyboard focus rule, and the title, layout and commands following the batch.

#include "tests/support/ShellBatch.h"
#include "window/content/ContentModel.h"
#include "window/content/ContentMotion.h"
#include "window/shell/FileCommands.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillmote;

namespace {

// A file given this script ends in a copy, which takes a one-file batch on to its finished phase.
// The engine takes one script for each file, so a test over two files lists it twice.
FileScript copyScript() {
    return FileScript{.end = FileScript::End::Copy};
}
// Either kind of failure used here stops the batch at a problem. The message is filler: the tests
// compare phases and the model's own words, not this text.
FileScript failureScript(Compressor::Failure::Kind kind) {
    return FileScript{.end = FileScript::End::Failure, .failure = {kind, QStringLiteral("scripted")}};
}

// The phase is passed as a pointer to one of Phase's own questions, such as &Phase::isFinished.
// batch.phase() is asked again at each poll, not once before the wait, so a change made while the
// event loop runs is seen. If the phase never comes, qWaitFor gives up after its default timeout
// and the answer is false.
bool waitForPhase(Batch& batch, bool (Phase::*is)() const) {
    return QTest::qWaitFor([&] { return (batch.phase().*is)(); });
}

// Where commandsInEachPhase brings its batch before reading the commands.
enum class Stage { Idle, SaveFailureWaiting, Checking, Compressing, Problem, Finished };

// Brings a batch over one file to the stage; false when it does not get there.
bool bringTo(ShellBatch& shell, Stage stage) {
    Batch& batch = shell.batch();
    // The name matters to callers: dropJoinsTheBatchAtWork later expects "a.pdf" as the file being
    // worked on.
    const QList<QUrl> files{shell.source("a.pdf")};
    switch (stage) {
        case Stage::Idle:
            return batch.phase().isIdle();
        case Stage::SaveFailureWaiting:
            // The failure to open the output folder shows as soon as start() returns, so nothing
            // is waited for here. The switch stays on afterwards: a test that wants to start a
            // batch later must turn it off itself.
            shell.failToOpenFolder = true;
            batch.start(files, BatchSettings::stored());
            return batch.phase().isIdle() && batch.hasSaveFailure();
        case Stage::Checking:
            // Held, the file stays with the engine and the batch cannot run on past the phase
            // under test. The wait makes sure the engine has its call before the phase is read.
            shell.engine.scripts = {FileScript{.end = FileScript::End::Hold}};
            batch.start(files, BatchSettings::stored());
            return QTest::qWaitFor([&] { return !shell.engine.calls.empty(); }) && batch.phase().isChecking();
        case Stage::Compressing:
            shell.engine.scripts = {FileScript{.end = FileScript::End::Hold}};
            batch.start(files, BatchSettings::stored());
            // calls.back() on an empty list would be undefined behaviour, so a call that never
            // came ends the attempt here.
            if (!QTest::qWaitFor([&] { return !shell.engine.calls.empty(); })) {
                return false;
            }
            // The first progress report is what moves the batch from checking to compressing. The
            // file is still held after it, so the batch then stays in that phase.
            shell.engine.calls.back()->report(1, 3);
            return QTest::qWaitFor([&] { return batch.phase().isCompressing(); });
        case Stage::Problem:
            shell.engine.scripts = {failureScript(Compressor::Failure::Kind::Locked)};
            batch.start(files, BatchSettings::stored());
            return waitForPhase(batch, &Phase::isProblem);
        case Stage::Finished:
            shell.engine.scripts = {copyScript()};
            batch.start(files, BatchSettings::stored());
            return waitForPhase(batch, &Phase::isFinished);
    }
    // Each case above returns, so this line is reached only by a value outside the enum.
    return false;
}

}  // namespace

// Needed for Stage to be a column type in addColumn and QFETCH. The macro specialises a template
// of Qt's global namespace, so it has to stand outside the unnamed namespace that holds the enum.
Q_DECLARE_METATYPE(Stage)

class WindowContent : public QObject {
    Q_OBJECT

private slots:
    void dropIsRefusedWhenItCannotStartABatch_data() {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<bool>("saveFailureWaiting");

        // The first two rows offer no local file at all. The third offers a local one, so there it
        // is the waiting save failure that has to cause the refusal.
        QTest::newRow("only a web link") << QList{QUrl("https://example.org/a.pdf")} << false;
        QTest::newRow("nothing") << QList<QUrl>{} << false;
        QTest::newRow("a save failure waits") << QList{QUrl::fromLocalFile("/tmp/a.pdf")} << true;
    }

    void dropIsRefusedWhenItCannotStartABatch() {
        QFETCH(QList<QUrl>, urls);
        QFETCH(bool, saveFailureWaiting);
        ShellBatch shell;
        // The failure is brought about before the model gets the batch, so the model has to read
        // the state it finds and cannot rely on having seen the change.
        if (saveFailureWaiting) {
            shell.failToOpenFolder = true;
            shell.batch().start({shell.source("first.pdf")}, BatchSettings::stored());
            QVERIFY(shell.batch().hasSaveFailure());
        }
        ContentModel content;
        content.setBatch(&shell.batch());
        content.setDropTarget(true);

        // A refused drop must leave the batch as it was. That holds for the save failure row too:
        // its failed start of first.pdf left the batch idle and without files.
        QVERIFY(!content.drop(urls, QPointF(10, 20)));
        QVERIFY(shell.batch().phase().isIdle());
        QVERIFY(shell.batch().files().isEmpty());
        QVERIFY(content.isDropTarget());  // the drag's end switches the highlight off
    }

    void dropStartsABatchWithTheFilesAndShowsWhereTheyCameFrom() {
        ShellBatch shell;
        // One script for each of the two local files; the web link never reaches the engine.
        shell.engine.scripts = {copyScript(), copyScript()};
        ContentMotion motion;
        // The motion and the model watch the same batch, and the model also knows the motion,
        // which is how the drop's position gets from drop() to the receipt read below.
        motion.setBatch(&shell.batch());
        motion.setDropSize({408, 336});
        ContentModel content;
        content.setBatch(&shell.batch());
        content.setMotion(&motion);
        content.setDropTarget(true);
        const QUrl a = shell.source("a.pdf");
        const QUrl b = shell.source("b.pdf");

        // The web link lies between the two PDFs on purpose: it must be left out without refusing
        // the rest, and the files must keep the order of the drop, b before a, not the order of
        // their names.
        QVERIFY(content.drop({b, QUrl("https://example.org/x.pdf"), a}, QPointF(120, 64)));
        QCOMPARE(shell.batch().files(), (QList<QUrl>{b, a}));
        QVERIFY(shell.batch().phase().isChecking());
        // Without a receipt the left side becomes nullopt, so the comparison fails with a message
        // where reading the origin through a null receipt would crash.
        QCOMPARE(motion.receipt() ? std::optional(motion.receipt()->origin) : std::nullopt,
                 std::optional<QPointF>(QPointF(120, 64)));
        // A drop that is taken switches the highlight off itself, unlike the refused one above,
        // which leaves that to the end of the drag.
        QVERIFY(!content.isDropTarget());
    }

    // A drop on a batch at work joins its end, counted as "file 1 of 3" from then on.
    void dropJoinsTheBatchAtWork() {
        ShellBatch shell;
        QVERIFY(bringTo(shell, Stage::Compressing));
        ContentModel content;
        content.setBatch(&shell.batch());
        const QUrl b = shell.source("b.pdf");
        const QUrl c = shell.source("c.pdf");

        // takesDrag judges by the offered actions alone, while enterDrag also sees the files. Both
        // must agree before the drop, as they would during a real drag.
        QVERIFY(content.takesDrag(Qt::CopyAction | Qt::MoveAction));
        QVERIFY(content.enterDrag({b, c}, Qt::CopyAction | Qt::MoveAction));
        // The position lies above the origin, with a y of -20, and the drop is taken all the same.
        QVERIFY(content.drop({b, QUrl("https://example.org/x.pdf"), c}, QPointF(40, -20)));
        // The URL of a.pdf was made inside bringTo, so the expected list borrows it from the
        // batch. What is checked is that b and c follow it in order, without the link.
        QCOMPARE(shell.batch().files(), (QList<QUrl>{shell.batch().files().first(), b, c}));
        // Joining must not disturb the file at work: the index stays 0, the phase stays
        // compressing and the current file is still a.pdf.
        QCOMPARE(shell.batch().index(), 0);
        QVERIFY(shell.batch().phase().isCompressing());
        QCOMPARE(content.currentFile(), "a.pdf");
        QVERIFY(content.refusal().isEmpty());
    }

    // At a problem, or with a save failure waiting, the drag is refused as it enters and the
    // card says why, until the batch takes files again.
    void dropIsRefusedWithItsReasonWhileTheUserMustDecide_data() {
        QTest::addColumn<Stage>("stage");
        QTest::addColumn<QString>("words");
        QTest::newRow("problem") << Stage::Problem << "waiting for you to decide";
        QTest::newRow("save failure") << Stage::SaveFailureWaiting << "could not save";
    }
    void dropIsRefusedWithItsReasonWhileTheUserMustDecide() {
        QFETCH(Stage, stage);
        QFETCH(QString, words);
        ShellBatch shell;
        QVERIFY(bringTo(shell, stage));
        ContentModel content;
        content.setBatch(&shell.batch());
        // Set up after the model has its batch, so the count covers the drags and the drop below
        // and not the attaching.
        QSignalSpy refusals(&content, &ContentModel::refusalChanged);
        const QList<QUrl> files = shell.batch().files();
        const QUrl b = shell.source("b.pdf");

        // A drag without a local file is refused without a reason, even now: the words about the
        // batch are kept for files it could otherwise have taken.
        QVERIFY(!content.enterDrag({QUrl("https://example.org/x.pdf")}, Qt::CopyAction));
        QVERIFY(content.refusal().isEmpty());
        QVERIFY(!content.enterDrag({b}, Qt::CopyAction));
        QVERIFY(content.refusal().contains(words));
        QVERIFY(!content.drop({b}, QPointF(10, 10)));
        QCOMPARE(shell.batch().files(), files);
        // One change for three refusals: the web link set no reason, the drag of b set it, and the
        // drop of b found the same reason in place.
        QCOMPARE(refusals.count(), 1);

        // Each stage has its own way out. A problem ends with stop(); a save failure is cleared,
        // and the folder must open again as well, or the drop below would start a batch that fails
        // in the same way.
        if (stage == Stage::Problem) {
            shell.batch().stop();
        } else {
            shell.failToOpenFolder = false;
            shell.batch().clearSaveFailure();
        }
        // The reason goes away as the batch changes, with no new drag and no call on the model.
        QVERIFY(content.refusal().isEmpty());
        QVERIFY(content.drop({b}, QPointF(10, 10)));
        // The drop starts a new batch: b stands alone, with nothing left of the file from before.
        QCOMPARE(shell.batch().files(), QList<QUrl>{b});
    }

    void choosingNothingStartsNothing() {
        ShellBatch shell;
        ContentModel content;
        content.setBatch(&shell.batch());
        // An empty choice is ignored, so the batch stays idle. The same call with one file has the
        // batch checking by the time it returns.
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
        shell.batch().start({shell.source("a.pdf")}, BatchSettings::stored());
        QVERIFY(waitForPhase(shell.batch(), &Phase::isFinished));

        // The order is the point of this test. Focus is reported first, then the batch is cleared,
        // and the model must remember what held at that moment; the report of lost focus that
        // follows must not overwrite it.
        content.setClearFocused(clearFocused);
        shell.batch().clear();
        // Clearing takes the footer away, and with it the focus; the answer was kept.
        content.setClearFocused(false);
        QCOMPARE(content.takeChooseFocus(), clearFocused);
        // The answer is given once. Taking it resets it, so a second request does not move the
        // focus again.
        QVERIFY(!content.takeChooseFocus());
    }

    void aProblemEndedWithoutCopiesMovesNoFocus() {
        ShellBatch shell;
        shell.engine.scripts = {failureScript(Compressor::Failure::Kind::Damaged)};
        ContentModel content;
        content.setBatch(&shell.batch());
        shell.batch().start({shell.source("a.pdf")}, BatchSettings::stored());
        QVERIFY(waitForPhase(shell.batch(), &Phase::isProblem));
        // The focus is reported just as in the test above, so the difference lies in how the batch
        // ends: stopped at a problem, it goes idle with no copies to clear.
        content.setClearFocused(true);
        shell.batch().stop();
        QVERIFY(shell.batch().phase().isIdle());
        QVERIFY(!content.takeChooseFocus());
    }

    void titleAndLayoutFollowTheBatch() {
        ShellBatch shell;
        shell.engine.scripts = {copyScript()};
        ContentMotion motion;
        motion.setBatch(&shell.batch());
        ContentModel content;
        content.setBatch(&shell.batch());
        content.setMotion(&motion);
        QCOMPARE(content.title(), "Quillmote");
        QVERIFY(content.showsDropZone());
        QVERIFY(!content.showsWorkingColumn());

        shell.batch().start({shell.source("report.pdf")}, BatchSettings::stored());
        // Read straight after start(), without running the event loop: the title, the current file
        // and the layout have changed by the time it returns.
        QCOMPARE(content.title(), "Checking");
        QCOMPARE(content.currentFile(), "report.pdf");
        QVERIFY(!content.showsDropZone());
        QVERIFY(content.showsWorkingColumn());
        QVERIFY(content.showsStatus());
        // The script does not hold the file, so this phase passes by itself. The wait looks at the
        // title at each poll to catch it on the way.
        QVERIFY(QTest::qWaitFor([&] { return content.title() == "Compressing"; }));

        QVERIFY(waitForPhase(shell.batch(), &Phase::isFinished));
        QCOMPARE(content.title(), "1 PDF ready");
        QVERIFY(!content.showsStatus());
        QVERIFY(content.showsWorkingColumn());

        shell.batch().clear();  // the copy fades out
        QCOMPARE(content.title(), "1 PDF ready");
        // During the fade both parts are on show at once: the drop zone has come back while the
        // working column still carries the departing copy.
        QVERIFY(content.showsDropZone());
        QVERIFY(content.showsWorkingColumn());
        QVERIFY(content.departing());
        // Ends the fade at once, so the test need not wait for an animation. Only then do the
        // title and the column let go of the finished batch.
        motion.finishFileMotion();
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
        // The commands change within the call to open(), before the event loop has run.
        QVERIFY(!commands.canOpen());
        QVERIFY(!commands.canShowInFinder());
        QVERIFY(waitForPhase(shell.batch(), &Phase::isFinished));
        QVERIFY(commands.canClear());
        QVERIFY(commands.canShowInFinder());

        commands.clear();
        QVERIFY(shell.batch().phase().isIdle());
        QVERIFY(commands.canOpen());

        shell.failToOpenFolder = true;
        commands.open({shell.source("b.pdf")});
        QVERIFY(shell.batch().hasSaveFailure());
        QVERIFY(!commands.canOpen());
        shell.batch().clearSaveFailure();
        // The folder would still fail to open here. canOpen follows the waiting failure in the
        // batch, not whether the next start would succeed.
        QVERIFY(commands.canOpen());
    }

    // What the File menu offers in each phase of a real batch: "Open…" only while nothing
    // runs or waits, "Show in Folder" and "Clear" once there is a finished batch.
    void commandsInEachPhase_data() {
        QTest::addColumn<Stage>("stage");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("showInFinder");
        QTest::addColumn<bool>("clear");

        QTest::newRow("idle") << Stage::Idle << true << false << false;
        QTest::newRow("idle with a save failure waiting")
            << Stage::SaveFailureWaiting << false << false << false;
        QTest::newRow("checking") << Stage::Checking << false << false << false;
        QTest::newRow("compressing") << Stage::Compressing << false << false << false;
        QTest::newRow("problem") << Stage::Problem << false << false << false;
        QTest::newRow("finished") << Stage::Finished << false << true << true;
    }

    void commandsInEachPhase() {
        QFETCH(Stage, stage);
        QFETCH(bool, open);
        QFETCH(bool, showInFinder);
        QFETCH(bool, clear);
        ShellBatch shell;
        FileCommands commands;
        // The commands get the batch while it is idle and before bringTo moves it, so their
        // answers have to keep up with its changes.
        commands.setBatch(&shell.batch());
        QVERIFY(bringTo(shell, stage));
        QCOMPARE(commands.canOpen(), open);
        QCOMPARE(commands.canShowInFinder(), showInFinder);
        QCOMPARE(commands.canClear(), clear);
    }
};

// Runs with a QCoreApplication and no GUI application, so the model, the motion and the commands
// tested here have to work without a window or a display.
QTEST_GUILESS_MAIN(WindowContent)
#include "tst_window_content.moc"
