// The models behind the status views, following a real batch through its phases.

#include "tests/support/StatusBatch.h"
#include "window/content/ContentMotion.h"
#include "window/footer/FooterModel.h"
#include "window/results/ResultsModel.h"
#include "window/status/BatchStatusModel.h"
#include "window/status/ProblemAnnouncer.h"
#include "window/status/SaveFailureModel.h"

#include <QAccessible>
#include <QTest>

#include <algorithm>

using namespace quillmote;

// Makes the optional known to Qt's meta-type system, so that the "mixed" column of
// tileAccessibleName_data can hold it and QFETCH can read it back. The macro specialises a Qt
// template and therefore stands outside the anonymous namespace.
Q_DECLARE_METATYPE(std::optional<quillmote::MixedPages>)

namespace {

// What a screen reader finds on the announcer's speaker.
struct Heard {
    QAccessible::Role role;
    QString name;
    bool showing;
    // Compares role, name and showing together. QCOMPARE and QList::contains both rely on it, so a
    // new field becomes part of each expectation below.
    friend bool operator==(const Heard&, const Heard&) = default;
};

// Reads the speaker through Qt's accessibility interface, the way assistive technology does, and
// not through the announcer's own properties. The speaker must expose such an interface, because
// the result is used directly. Showing is the inverse of the invisible state bit.
Heard heard(const ProblemAnnouncer& announcer) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(announcer.speaker());
    return {face->role(), face->text(QAccessible::Name), !face->state().invisible};
}

constexpr auto alert = QAccessible::AlertMessage;

}  // namespace

// Each test that needs a batch builds its own StatusBatch and attaches the model before the run,
// so the model sees the phases from the start and no state passes between tests. The file names
// matter: with otherwise equal calls, locked.pdf is expected to stop for a password, full.pdf to
// offer a retry and a.pdf to yield a copy. Renaming a file can change the case under test.
class StatusModels : public QObject {
    Q_OBJECT

private slots:
    void announcesEveryProblemWithTheFileItStoppedAt() {
        StatusBatch b;
        ContentMotion motion;
        motion.setBatch(b.batch.get());
        ProblemAnnouncer announcer;
        // The announcer gets no batch of its own; it learns of the problems through the motion,
        // which was given the batch above.
        announcer.setMotion(&motion);
        QList<Heard> whileWorking;
        // Takes a snapshot at each change into a working phase. Qt calls slots in the order they
        // were connected, so whatever the motion and announcer connected during their setup has
        // already run when the speaker is read here.
        connect(b.batch.get(), &Batch::phaseChanged, this, [&] {
            if (b.batch->phase().isChecking() || b.batch->phase().isCompressing())
                whileWorking.append(heard(announcer));
        });
        // Before the batch starts the speaker already has its alert role, but neither a name nor
        // visibility.
        QCOMPARE(heard(announcer), (Heard{alert, QString(), false}));

        // The first of three files stops the batch, hence 3 - 1 = 2 files after this one. After
        // the skip the second file stops it, which leaves 1 and the singular "file".
        b.run({"locked-a.pdf", "locked-b.pdf", "c.pdf"});
        const QString first =
            "Password required, locked-a.pdf. Choose an unlocked copy. 2 more files after this one";
        QCOMPARE(heard(announcer), (Heard{alert, first, true}));
        // Without this check the none_of below would pass on an empty list and prove nothing.
        QVERIFY(!whileWorking.isEmpty());
        QVERIFY(whileWorking.contains(Heard{alert, QString(), false}));

        // Hidden while the batch goes on, so that it becomes showing again at the next problem.
        b.batch->skipFile();
        b.settle();
        const QString second =
            "Password required, locked-b.pdf. Choose an unlocked copy. 1 more file after this one";
        QCOMPARE(heard(announcer), (Heard{alert, second, true}));
        // While hidden, the speaker keeps the text of the previous problem; only its visibility
        // changes. The snapshot with an empty name above comes from the time before the first
        // problem.
        QVERIFY(whileWorking.contains(Heard{alert, first, false}));
        // The list has been growing since the start, so this covers the work before the first
        // problem as well as the work between the two.
        QVERIFY(std::none_of(whileWorking.cbegin(), whileWorking.cend(),
                             [](const Heard& h) { return h.showing; }));

        // The end of the batch is announced in its turn, with the copies it made.
        b.batch->skipFile();
        b.settle();
        QVERIFY(b.batch->phase().isFinished());
        // Both locked files were skipped, so c.pdf is the one copy counted.
        QCOMPARE(heard(announcer), (Heard{alert, QStringLiteral("1 PDF ready"), true}));
    }

    void statusShowsTheProblemOfTheCurrentFile() {
        StatusBatch b;
        BatchStatusModel status;
        status.setBatch(b.batch.get());
        QVERIFY(!status.showsProgress() && !status.showsProblem());

        // The batch gets past a.pdf and stops at the second file, which gives "File 2 of 3"; c.pdf
        // still waits.
        b.run({"a.pdf", "bloated.pdf", "c.pdf"});
        QVERIFY(status.showsProblem());
        QVERIFY(!status.showsProgress());
        QCOMPARE(status.currentFile(), QStringLiteral("bloated.pdf"));
        QCOMPARE(status.fileNumber(), QStringLiteral("File 2 of 3"));
        QCOMPARE(status.problemTitle(), QStringLiteral("Original is smaller"));
        // The same two sizes in two forms: on screen an arrow leads from the 5 KB original to the
        // 6 KB copy, while the spoken text uses words and puts the outcome first. The copy came
        // out larger, so it is discarded.
        QCOMPARE(status.advice(), QString::fromUtf8("5 KB \u2192 6 KB \u00b7 Copy discarded"));
        QCOMPARE(status.spokenAdvice(), QStringLiteral("Copy discarded. 6 KB, original 5 KB"));
    }

    void statusSaysWhenItFindsTheSize() {
        StatusBatch b;
        // Replaces the script for whichever file is asked about, setting only findsSize and
        // leaving the other fields of FileScript at their defaults.
        b.engine.scriptFor = [](const QString&) { return FileScript{.findsSize = true}; };
        BatchStatusModel status;
        status.setBatch(b.batch.get());
        QList<std::tuple<bool, QString>> seen;  // hasFraction, pages
        connect(&status, &BatchStatusModel::changed, this, [&] {
            // Records a state only when the pages text differs from the last one recorded, so
            // repeated signals add nothing. A change of hasFraction alone would therefore go
            // unnoticed here.
            if (status.showsProgress() && (seen.isEmpty() || std::get<1>(seen.last()) != status.pagesText()))
                seen.append({status.hasFraction(), status.pagesText()});
        });
        b.run({"a.pdf"});
        // The order is part of the expectation. Before there is anything to say the text is a
        // single space, not an empty string, and the fraction begins with "0 / 2 pages", once the
        // number of pages is known.
        const QList<std::tuple<bool, QString>> expected{{false, QStringLiteral(" ")},
                                                        {false, QString::fromUtf8("Finding the size\u2026")},
                                                        {true, QStringLiteral("0 / 2 pages")},
                                                        {true, QStringLiteral("1 / 2 pages")},
                                                        {true, QStringLiteral("2 / 2 pages")}};
        QCOMPARE(seen, expected);
    }

    void statusFollowsProgress() {
        StatusBatch b;
        BatchStatusModel status;
        status.setBatch(b.batch.get());
        QList<std::tuple<bool, QString, QString>> seen;  // hasFraction, pages, label
        // Unlike the test above, this one keeps repeats and later asks only whether two states
        // occurred, so it does not fix their order or number.
        connect(&status, &BatchStatusModel::changed, this, [&] {
            if (status.showsProgress())
                seen.append({status.hasFraction(), status.pagesText(), status.label()});
        });
        b.run({"a.pdf"});
        QVERIFY(seen.contains(std::tuple{false, QStringLiteral(" "), QStringLiteral("Checking a.pdf")}));
        QVERIFY(seen.contains(
            std::tuple{true, QStringLiteral("2 / 2 pages"), QStringLiteral("Compressing a.pdf")}));
        QVERIFY(!status.showsProgress());
    }

    void footerRowsAlongABatch() {
        StatusBatch b;
        FooterModel footer;
        footer.setBatch(b.batch.get());
        // Seeded with the row shown before the batch starts, which is why the expected list begins
        // with Ended. The handler then adds a row only when it differs from the last, so several
        // signals within one phase count once.
        QList<texts::FooterRow> rows{footer.row()};
        connect(&footer, &FooterModel::changed, this, [&] {
            if (rows.isEmpty() || rows.last() != footer.row())
                rows.append(footer.row());
        });

        b.run({"locked.pdf", "a.pdf", "locked-last.pdf"}, Quality::high);
        QCOMPARE(footer.row(), texts::FooterRow::ProblemWithNext);
        QCOMPARE(footer.presetName(), QStringLiteral("High Quality"));
        QCOMPARE(footer.recoveryTitle(), QString::fromUtf8("Replace PDF\u2026"));
        QVERIFY(footer.recoveryChoosesFile());

        // Skipping locked.pdf lets a.pdf be copied, and then locked-last.pdf stops the batch with
        // no file behind it: the row turns from ProblemWithNext to ProblemLast.
        b.batch->skipFile();
        b.settle();
        QCOMPARE(footer.row(), texts::FooterRow::ProblemLast);
        // The copy of a.pdf exists by now, so ending the batch keeps something. With no copy the
        // same button reads "Done", as doneWhenNoCopyWasMade checks.
        QCOMPARE(footer.endTitle(), QStringLiteral("Keep Results"));

        b.batch->stop();
        QCOMPARE(footer.row(), texts::FooterRow::Ended);
        QCOMPARE(rows, (QList<texts::FooterRow>{texts::FooterRow::Ended, texts::FooterRow::Running,
                                                texts::FooterRow::ProblemWithNext, texts::FooterRow::Running,
                                                texts::FooterRow::ProblemLast, texts::FooterRow::Ended}));
    }

    void doneWhenNoCopyWasMade() {
        StatusBatch b;
        FooterModel footer;
        footer.setBatch(b.batch.get());
        b.run({"locked.pdf"});
        QCOMPARE(footer.row(), texts::FooterRow::ProblemLast);
        QCOMPARE(footer.endTitle(), QStringLiteral("Done"));
    }

    void fullDiskRetriesWithTheSameSettings() {
        StatusBatch b;
        FooterModel footer;
        footer.setBatch(b.batch.get());
        b.run({"full.pdf", "a.pdf"}, Quality::high);
        // a.pdf still waits, yet the row is ProblemLast: a full disk offers no way on to the next
        // file.
        QCOMPARE(footer.row(), texts::FooterRow::ProblemLast);
        QCOMPARE(footer.recoveryTitle(), QStringLiteral("Retry"));
        QVERIFY(!footer.recoveryChoosesFile());

        footer.recover();
        b.settle();
        // One call for the first attempt and one for the retry. The second must carry the settings
        // of high quality again.
        QCOMPARE(b.engine.calls.size(), std::size_t{2});
        QCOMPARE(b.engine.calls.back()->settings, engineSettings(Quality(Quality::high).settings()));
        QCOMPARE(b.batch->quality(), Quality(Quality::high));
    }

    void pageTooLargeTriesLowSize() {
        StatusBatch b;
        FooterModel footer;
        footer.setBatch(b.batch.get());
        b.run({"huge.pdf"}, Quality::balanced);
        QCOMPARE(footer.recoveryTitle(), QStringLiteral("Try Low Size"));

        footer.recover();
        b.settle();
        // Here recovery changes the quality for the batch as well as for the engine call, from
        // balanced to low size. The file stops again, and since low size has now been tried the
        // footer offers a replacement instead.
        QCOMPARE(b.engine.calls.back()->settings, engineSettings(Quality(Quality::lowSize).settings()));
        QCOMPARE(b.batch->quality(), Quality(Quality::lowSize));
        QCOMPARE(footer.presetName(), QStringLiteral("Low Size"));
        QCOMPARE(footer.recoveryTitle(), QString::fromUtf8("Replace PDF\u2026"));
    }

    void resultsGrowByRowsAndResetOnClear() {
        StatusBatch b;
        ResultsModel results;
        results.setBatch(b.batch.get());
        QSignalSpy inserted(&results, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&results, &QAbstractItemModel::modelReset);

        b.run({"a.pdf", "b.pdf"});
        QCOMPARE(results.rowCount(), 2);
        // One insertion per finished copy and no reset, so a view can keep its existing tiles
        // while the batch goes on. Only clear() resets the model.
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(reset.size(), 0);
        const QModelIndex first = results.index(0);
        QCOMPARE(first.data(ResultsModel::FileNameRole).toString(), QStringLiteral("a-small.pdf"));
        QCOMPARE(first.data(ResultsModel::SummaryRole).toString(), QString::fromUtf8("5 KB \u2192 1 KB"));
        QCOMPARE(first.data(ResultsModel::AccessibleNameRole).toString(),
                 QStringLiteral("a-small.pdf, 1 KB, original 5 KB, Ready"));
        QCOMPARE(first.data(ResultsModel::UrlRole).toUrl(), b.batch->results().at(0).url);
        QVERIFY(first.data(ResultsModel::UriListRole)
                    .toString()
                    .endsWith(QStringLiteral("/out/a-small.pdf\r\n")));
        // The role hands out the very object that the batch's result holds, not a copy, so the
        // pointers are equal.
        QCOMPARE(first.data(ResultsModel::PreviewRole).value<QObject*>(),
                 b.batch->results().at(0).preview.get());

        b.batch->clear();
        QCOMPARE(results.rowCount(), 0);
        QCOMPARE(reset.size(), 1);
    }

    // The file's name as a reader sees it, never percent-encoded, then the spoken sizes.
    void tileAccessibleName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("original");
        QTest::addColumn<qint64>("copy");
        QTest::addColumn<std::optional<MixedPages>>("mixed");
        QTest::addColumn<QString>("name");

        const std::optional<MixedPages> pictures;
        // QTest checks each value against the type of its column, hence the qint64 casts and the
        // typed empty optional. Sizes use decimal units: 5'000 bytes read as 5 KB and 2'400'000 as
        // 2.4 MB.
        QTest::newRow("plain") << "/out/a-small.pdf" << qint64(5'000) << qint64(1'000) << pictures
                               << "a-small.pdf, 1 KB, original 5 KB, Ready";
        QTest::newRow("spaces, # and non-ASCII")
            << QString::fromUtf8("/out/Q1 report #2 \u2013 \u00e4-small.pdf") << qint64(2'400'000)
            << qint64(850'000) << pictures
            << QString::fromUtf8("Q1 report #2 \u2013 \u00e4-small.pdf, 850 KB, original 2.4 MB, Ready");
        // A bare percent sign must survive the way through the URL and back. The sizes cover the
        // range below 1 KB, with "byte" in the singular for 1.
        QTest::newRow("a percent sign") << "/out/100% done-small.pdf" << qint64(999) << qint64(1) << pictures
                                        << "100% done-small.pdf, 1 byte, original 999 bytes, Ready";
        QTest::newRow("mixed") << "/out/b-small.pdf" << qint64(5'000) << qint64(1'000)
                               << std::optional<MixedPages>(MixedPages{12, 117, false})
                               << "b-small.pdf, 1 KB, original 5 KB, Ready, 12 of 117 pages as pictures";
    }

    void tileAccessibleName() {
        QFETCH(QString, path);
        QFETCH(qint64, original);
        QFETCH(qint64, copy);
        QFETCH(std::optional<MixedPages>, mixed);
        QFETCH(QString, name);
        const SavedPDF result{.url = QUrl::fromLocalFile(path),
                              .sizes = {original, copy},
                              .preview = {},
                              .mixed = mixed,
                              .fit = {}};
        // The qualified name is needed because this slot has the same name and would hide the free
        // function.
        QCOMPARE(quillmote::tileAccessibleName(result), name);
    }

    // A batch fitting its copies under a size: the footer names the size, and each tile says
    // what the engine made its copy at, or that it could not fit; "Try Low Size" leaves the size.
    void fittedCopies() {
        StatusBatch b;
        FooterModel footer;
        footer.setBatch(b.batch.get());
        ResultsModel results;
        results.setBatch(b.batch.get());
        auto settings = BatchSettings::of(Quality::balanced);
        settings.targetSize = 2'500'000;
        // The first two files give copies and huge.pdf stops the batch, so there are two rows and
        // a problem to recover from.
        b.batch->start(b.sources({"fitted.pdf", "unfitted.pdf", "huge.pdf"}), settings);
        b.settle();
        QCOMPARE(footer.presetName(), QStringLiteral("Fit under 2.5 MB"));
        QCOMPARE(results.rowCount(), 2);
        QCOMPARE(results.index(0).data(ResultsModel::FitRole).toString(),
                 QStringLiteral("Made at 110 dpi, quality 60%"));
        QCOMPARE(
            results.index(0).data(ResultsModel::AccessibleNameRole).toString(),
            QStringLiteral("fitted-small.pdf, 1 KB, original 5 KB, Ready, Made at 110 dpi, quality 60%"));
        // The text names 500 B although the batch aims at 2.5 MB: the tile reports the size
        // recorded with its own result, not the batch's setting.
        QCOMPARE(results.index(1).data(ResultsModel::FitRole).toString(),
                 QStringLiteral("Could not fit under 500 B: the smallest readable copy is 1 KB"));
        QCOMPARE(results.index(1).data(ResultsModel::AccessibleNameRole).toString(),
                 QStringLiteral("unfitted-small.pdf, 1 KB, original 5 KB, Ready, Could not fit under 500 B: "
                                "the smallest readable copy is 1 KB"));

        footer.recover();
        b.settle();
        // Equal to the plain low size settings, so the target size is gone from the engine call,
        // and the footer's "Fit under 2.5 MB" goes with it.
        QCOMPARE(b.engine.calls.back()->settings, engineSettings(Quality(Quality::lowSize).settings()));
        QCOMPARE(footer.presetName(), QStringLiteral("Low Size"));
    }

    void uriListIsPercentEncoded() {
        // A space becomes %20 and # becomes %23, as a bare # would begin a URL fragment. The dash
        // and the umlaut are encoded by their UTF-8 bytes, E2 80 93 and C3 A4. The line break is
        // the CRLF that the text/uri-list format asks for.
        QCOMPARE(uriListEntry(QUrl::fromLocalFile(QStringLiteral("/out/Q1 report #2 – ä-small.pdf"))),
                 QStringLiteral("file:///out/Q1%20report%20%232%20%E2%80%93%20%C3%A4-small.pdf\r\n"));
    }

    void saveFailureUntilDismissed() {
        StatusBatch b;
        SaveFailureModel failure;
        failure.setBatch(b.batch.get());
        QVERIFY(!failure.presented());
        b.run({"broken.pdf"});
        QVERIFY(failure.presented());
        QCOMPARE(failure.title(), QString::fromUtf8("Couldn\u2019t Save PDF"));
        QVERIFY(failure.message().startsWith(
            QString::fromUtf8("\u201cbroken.pdf\u201d couldn\u2019t be saved to \u201c")));
        // Dismissing does more than hide the message: the batch can start again afterwards.
        failure.dismiss();
        QVERIFY(!failure.presented());
        QVERIFY(b.batch->canStart());
    }
};

QTEST_MAIN(StatusModels)
#include "tst_status_models.moc"
