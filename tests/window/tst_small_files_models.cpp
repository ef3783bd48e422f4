// The window's models for a batch that skips its small files, following a real batch: the
// count of files after a problem, the offer to skip every small file, the list of the files
// skipped and what a screen reader hears of them, the title and File menu of a batch that
// skipped them all, and that "Clear" clears them.

#include "tests/support/ManualClock.h"
#include "tests/support/StatusBatch.h"
#include "window/content/ContentModel.h"
#include "window/content/ContentMotion.h"
#include "window/footer/FooterModel.h"
#include "window/results/SkippedFilesModel.h"
#include "window/shell/FileCommands.h"
#include "window/status/BatchStatusModel.h"
#include "window/status/ProblemAnnouncer.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

using namespace quillmote;

namespace {

QString announced(const ProblemAnnouncer& announcer) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(announcer.speaker());
    return face->state().invisible ? QString() : face->text(QAccessible::Name);
}

QStringList rows(const SkippedFilesModel& model, int role) {
    QStringList found;
    for (int row = 0; row < model.rowCount(); ++row)
        found << model.index(row).data(role).toString();
    return found;
}

}  // namespace

class SmallFilesModels : public QObject {
    Q_OBJECT

private slots:
    // How many files follow the one the batch stopped at, on the screen and in what is heard.
    void statusSaysHowManyFilesFollow_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("after");
        QTest::newRow("a batch of one") << QStringList{"bloated.pdf"} << QString();
        QTest::newRow("the last of two")
            << QStringList{"a.pdf", "bloated.pdf"} << "No more files after this one";
        QTest::newRow("one after") << QStringList{"a.pdf", "bloated.pdf", "c.pdf"}
                                   << "1 more file after this one";
        QTest::newRow("three after") << QStringList{"bloated.pdf", "b.pdf", "c.pdf", "d.pdf"}
                                     << "3 more files after this one";
    }
    void statusSaysHowManyFilesFollow() {
        QFETCH(QStringList, names);
        QFETCH(QString, after);
        StatusBatch b;
        BatchStatusModel status;
        status.setBatch(b.batch.get());
        b.run(names);
        QVERIFY(status.showsProblem());
        QCOMPARE(status.filesAfter(), after);
        const QString heard = "Original is smaller, bloated.pdf. Copy discarded. 6 KB, original 5 KB";
        QCOMPARE(status.announcement(), after.isEmpty() ? heard : heard + ". " + after);
    }

    void footerOffersToSkipAllSmallFilesWithFilesAfter_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("offered");
        QTest::newRow("a small file with one after") << QStringList{"bloated.pdf", "b.pdf"} << true;
        QTest::newRow("a small file, the last") << QStringList{"a.pdf", "bloated.pdf"} << false;
        QTest::newRow("another problem") << QStringList{"locked.pdf", "b.pdf"} << false;
        QTest::newRow("finished") << QStringList{"a.pdf", "b.pdf"} << false;
    }
    void footerOffersToSkipAllSmallFilesWithFilesAfter() {
        QFETCH(QStringList, names);
        QFETCH(bool, offered);
        StatusBatch b;
        FooterModel footer;
        footer.setBatch(b.batch.get());
        b.run(names);
        QCOMPARE(footer.offersSkipAllSmallFiles(), offered);
    }

    // Five files after a copy, three of them small and a locked one among them: the skipped
    // ones are listed as they go by, the locked one still stops the batch, and the end is
    // heard with both.
    void skippedFilesAreListedAndHeard() {
        StatusBatch b;
        ContentMotion motion;
        motion.setBatch(b.batch.get());
        ProblemAnnouncer announcer;
        announcer.setMotion(&motion);
        FooterModel footer;
        footer.setBatch(b.batch.get());
        SkippedFilesModel skipped;
        skipped.setBatch(b.batch.get());
        QSignalSpy inserted(&skipped, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&skipped, &QAbstractItemModel::modelReset);

        b.run({"a.pdf", "bloated-1.pdf", "bloated-2.pdf", "locked.pdf", "bloated-3.pdf"});
        QVERIFY(footer.offersSkipAllSmallFiles());
        QCOMPARE(skipped.heading(), QString());

        b.batch->skipAllSmallFiles();
        b.settle();
        QCOMPARE(b.batch->phase().problem()->kind, Problem::Kind::Locked);
        QVERIFY(!footer.offersSkipAllSmallFiles());
        QCOMPARE(rows(skipped, SkippedFilesModel::FileNameRole),
                 (QStringList{"bloated-1.pdf", "bloated-2.pdf"}));

        b.batch->skipFile();
        b.settle();
        QVERIFY(b.batch->phase().isFinished());
        QCOMPARE(rows(skipped, SkippedFilesModel::FileNameRole),
                 (QStringList{"bloated-1.pdf", "bloated-2.pdf", "bloated-3.pdf"}));
        QCOMPARE(inserted.size(), 3);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(skipped.heading(), QStringLiteral("3 files skipped: the original is smaller"));
        QCOMPARE(skipped.index(0).data(SkippedFilesModel::SummaryRole).toString(),
                 QString::fromUtf8("5 KB \u2192 6 KB"));
        QCOMPARE(skipped.index(2).data(SkippedFilesModel::AccessibleNameRole).toString(),
                 QStringLiteral("bloated-3.pdf, skipped, original is smaller: 5 KB, copy 6 KB"));
        QCOMPARE(announced(announcer),
                 QStringLiteral("1 PDF ready. 3 files skipped: the original is smaller"));
        QVERIFY(footer.hasCopies());
    }

    // A batch whose files were all skipped ends with them listed and heard, under the title of
    // a window without copies, and nothing to show in the folder.
    void nothingButSkippedFiles() {
        StatusBatch b;
        ContentMotion motion;
        motion.setBatch(b.batch.get());
        ContentModel content;
        content.setBatch(b.batch.get());
        content.setMotion(&motion);
        FileCommands commands;
        commands.setBatch(b.batch.get());
        ProblemAnnouncer announcer;
        announcer.setMotion(&motion);
        FooterModel footer;
        footer.setBatch(b.batch.get());
        SkippedFilesModel skipped;
        skipped.setBatch(b.batch.get());

        b.run({"bloated-1.pdf", "bloated-2.pdf"});
        b.batch->skipAllSmallFiles();
        b.settle();
        QVERIFY(b.batch->phase().isFinished());
        QCOMPARE(footer.row(), texts::FooterRow::Ended);
        QVERIFY(!footer.hasCopies());
        QCOMPARE(content.title(), QStringLiteral("Quillmote"));
        QVERIFY(!commands.canShowInFinder());
        QVERIFY(commands.canClear());
        QCOMPARE(skipped.rowCount(), 2);
        QCOMPARE(announced(announcer), QStringLiteral("2 files skipped: the original is smaller"));

        b.batch->clear();
        QCOMPARE(skipped.rowCount(), 0);
        QCOMPARE(skipped.heading(), QString());
        QCOMPARE(content.title(), QStringLiteral("Quillmote"));
    }

    // "Clear" takes the skipped files away with the copies: their rows stay while the cleared
    // results fade out, and go when the fade ends.
    void clearFadesTheSkippedFilesOutWithTheCopies() {
        StatusBatch b;
        ManualClock clock;
        ContentMotion motion(clock);
        motion.setBatch(b.batch.get());
        SkippedFilesModel skipped;
        skipped.setBatch(b.batch.get());
        skipped.setMotion(&motion);

        b.run({"bloated.pdf", "b.pdf"});
        b.batch->skipAllSmallFiles();
        b.settle();
        QCOMPARE(skipped.rowCount(), 1);

        b.batch->clear();
        QVERIFY(motion.departing());
        QCOMPARE(b.batch->skippedCount(), 0);
        QCOMPARE(skipped.rowCount(), 1);
        clock.advance(1);
        QVERIFY(!motion.departing());
        QCOMPARE(skipped.rowCount(), 0);
    }
};

QTEST_MAIN(SmallFilesModels)
#include "tst_small_files_models.moc"
