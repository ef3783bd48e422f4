// How the view models follow a batch: one at a time, their values up to date by the time
// they announce a new batch, and never again a batch they left or one that is gone.

#include "tests/support/ShellBatch.h"
#include "window/content/ContentModel.h"
#include "window/content/ContentMotion.h"
#include "window/results/ResultsModel.h"
#include "window/shell/FileCommands.h"
#include "window/status/BatchStatusModel.h"
#include "window/status/ProblemAnnouncer.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quillmote;

namespace {

// The engine call for this file stays open until the test ends it, so a batch given this script
// stays at work and its state can be checked without a race.
FileScript held() {
    return FileScript{.end = FileScript::End::Hold};
}
FileScript copy() {
    return FileScript{.end = FileScript::End::Copy};
}
FileScript locked() {
    return FileScript{.end = FileScript::End::Failure,
                      .failure = {Compressor::Failure::Kind::Locked, QStringLiteral("scripted")}};
}

// Starts the batch on one file that waits for the test; the batch is then checking.
void startHeld(ShellBatch& shell, const QString& name) {
    // The script is set before start(), so it is in place by the time the engine is given the
    // file. QVERIFY returns from this helper only: a failure is recorded, but the calling test
    // runs on.
    shell.engine.scripts = {held()};
    shell.batch().start({shell.source(name)}, BatchSettings::stored());
    QVERIFY(shell.batch().phase().isChecking());
}

// Runs the batch over copies of these files until it is finished.
void finishWith(ShellBatch& shell, const QStringList& names) {
    QList<QUrl> files;
    for (const QString& name : names) {
        files << shell.source(name);
    }
    // One script for each file. The parentheses pick the count constructor, so two names give two
    // copy scripts.
    shell.engine.scripts = std::vector<FileScript>(names.size(), copy());
    shell.batch().start(files, BatchSettings::stored());
    // The wait runs the event loop, which lets the batch get through its files; it ends early once
    // the phase is finished.
    QVERIFY(QTest::qWaitFor([&] { return shell.batch().phase().isFinished(); }));
}

}  // namespace

class BatchBindingTest : public QObject {
    Q_OBJECT

private slots:
    void aModelLeavesTheBatchItFollowedBefore() {
        // Both batches are declared before the model, so the model is destroyed first, while they
        // still exist.
        ShellBatch first;
        ShellBatch second;
        BatchStatusModel status;
        status.setBatch(&first.batch());
        status.setBatch(&second.batch());
        QCOMPARE(status.batch(), &second.batch());
        // Created after both setBatch() calls, so it counts only what the batches themselves cause
        // from here on.
        QSignalSpy changed(&status, &BatchStatusModel::changed);

        startHeld(first, "left.pdf");
        QCOMPARE(changed.count(), 0);
        QVERIFY(!status.showsProgress());

        startHeld(second, "followed.pdf");
        QVERIFY(changed.count() > 0);
        QVERIFY(status.showsProgress());
        QCOMPARE(status.currentFile(), QStringLiteral("followed.pdf"));
    }

    void theSameBatchAgainChangesNothing() {
        ShellBatch shell;
        // `once` is the yardstick: it is given the batch a single time, and `twice` must announce
        // exactly as often.
        FileCommands once;
        FileCommands twice;
        once.setBatch(&shell.batch());
        twice.setBatch(&shell.batch());
        QSignalSpy batchChanged(&twice, &FileCommands::batchChanged);
        QSignalSpy changedTwice(&twice, &FileCommands::changed);
        QSignalSpy changedOnce(&once, &FileCommands::changed);

        twice.setBatch(&shell.batch());
        QCOMPARE(batchChanged.count(), 0);
        QCOMPARE(changedTwice.count(), 0);

        // Still one connection to each signal: every change of the batch is announced once.
        startHeld(shell, "a.pdf");
        // Without this check the comparison below would also pass at 0 and 0. A doubled connection
        // would show as, say, 6 against 3.
        QVERIFY(changedOnce.count() > 0);
        QCOMPARE(changedTwice.count(), changedOnce.count());
    }

    void valuesFollowTheNewBatchBeforeItIsAnnounced() {
        ShellBatch running;
        startHeld(running, "report.pdf");
        ShellBatch idle;
        BatchStatusModel status;
        FileCommands commands;
        ContentModel content;
        QList<bool> seen;
        // These lambdas run inside the emission, so `seen` records what a listener reads at that
        // moment, not what holds once setBatch() has returned.
        connect(&status, &BatchStatusModel::batchChanged, this, [&] { seen << status.showsProgress(); });
        connect(&commands, &FileCommands::batchChanged, this, [&] { seen << commands.canOpen(); });
        connect(&content, &ContentModel::batchChanged, this, [&] {
            seen << (content.title() == QStringLiteral("Checking")) << content.showsStatus()
                 << (content.currentFile() == QStringLiteral("report.pdf"));
        });

        status.setBatch(&running.batch());
        // The commands get the idle batch because that is where canOpen() is true. So all five
        // entries, one from status, one from commands and three from content, start as true and
        // must turn false with no batch.
        commands.setBatch(&idle.batch());
        content.setBatch(&running.batch());
        QCOMPARE(seen, (QList<bool>{true, true, true, true, true}));

        seen.clear();
        status.setBatch(nullptr);
        commands.setBatch(nullptr);
        content.setBatch(nullptr);
        QCOMPARE(seen, (QList<bool>{false, false, false, false, false}));
    }

    void resultsShowTheNewBatchFromScratch() {
        ShellBatch finished;
        finishWith(finished, {"a.pdf", "b.pdf"});
        ShellBatch empty;
        ResultsModel results;
        QList<int> rowsAtAnnouncement;
        connect(&results, &ResultsModel::batchChanged, this,
                [&] { rowsAtAnnouncement << results.rowCount(); });

        results.setBatch(&finished.batch());
        QCOMPARE(results.rowCount(), 2);
        // The spies start after the first setBatch(), so the counts of 1 below belong to the
        // change from two rows to none.
        QSignalSpy reset(&results, &QAbstractItemModel::modelReset);
        QSignalSpy count(&results, &ResultsModel::countChanged);
        results.setBatch(&empty.batch());
        QCOMPARE(results.rowCount(), 0);
        QCOMPARE(reset.count(), 1);
        QCOMPARE(count.count(), 1);
        // Read during batchChanged: the rows already match the new batch each time, 2 and then 0.
        QCOMPARE(rowsAtAnnouncement, (QList<int>{2, 0}));

        // The batch it left clears its results without the list noticing.
        finished.batch().clear();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(count.count(), 1);
    }

    void onlyTheFollowedBatchIsAnnounced() {
        ShellBatch left;
        ShellBatch followed;
        ContentMotion motion;
        ProblemAnnouncer announcer;
        // The announcer is given no batch of its own; it learns of problems through the motion, so
        // moving the motion to another batch moves the announcer too.
        announcer.setMotion(&motion);
        QStringList spoken;
        // The speaker's object name carries the spoken text, so each change of it counts as one
        // announcement.
        connect(announcer.speaker(), &QObject::objectNameChanged, this,
                [&](const QString& name) { spoken << name; });
        motion.setBatch(&left.batch());
        motion.setBatch(&followed.batch());

        left.engine.scripts = {locked()};
        left.batch().start({left.source("left.pdf")}, BatchSettings::stored());
        followed.engine.scripts = {locked()};
        followed.batch().start({followed.source("followed.pdf")}, BatchSettings::stored());
        // Both batches must have reached their problem before the count is read; otherwise a
        // single entry could just mean that the batch left behind had not failed yet.
        QVERIFY(QTest::qWaitFor([&] { return left.batch().phase().isProblem(); }));
        QVERIFY(QTest::qWaitFor([&] { return followed.batch().phase().isProblem(); }));
        QCOMPARE(spoken.size(), 1);
        QVERIFY(spoken.at(0).contains(QStringLiteral("followed.pdf")));
    }

    void aBatchThatIsGoneIsNone() {
        auto shell = std::make_unique<ShellBatch>();
        ContentModel content;
        ResultsModel results;
        content.setBatch(&shell->batch());
        results.setBatch(&shell->batch());
        // Destroys the batch while both models still follow it, with no setBatch(nullptr)
        // beforehand.
        shell.reset();
        QCOMPARE(content.batch(), nullptr);
        QCOMPARE(results.batch(), nullptr);

        // What the window does then asks no batch.
        QVERIFY(!content.drop({QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf"))}, QPointF(1, 1)));
        // There is no result to compare here; the step passes if the call returns with no batch to
        // hand the files to.
        content.choose({QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf"))});
    }
};

QTEST_MAIN(BatchBindingTest)
#include "tst_batch_binding.moc"
