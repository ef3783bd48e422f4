// The batch's commands and state machine, with an engine the test scripts: what observers
// see, in order, for whole runs and for each way out of a problem.

#include "BatchLog.h"
#include "batch/Batch.h"
#include "settings/OutputFolder.h"
#include "tests/support/FolderContents.h"
#include "tests/support/ScriptedEngine.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace quillmote;

Q_DECLARE_METATYPE(std::vector<FileScript>)
Q_DECLARE_METATYPE(quillmote::Compressor::Failure::Kind)
Q_DECLARE_METATYPE(quillmote::Problem)
Q_DECLARE_METATYPE(quillmote::BatchSettings)

namespace {

// The default of two pages is what the rows below count on when they pair a plain copy() with
// fileCopied(2, n), whose progress runs 0/2, 1/2, 2/2.
FileScript copy(std::int64_t pages = 2) {
    return FileScript{.end = FileScript::End::Copy, .pages = pages};
}
// The engine failing before any page, with a reason of its own.
FileScript failure(Compressor::Failure::Kind kind) {
    return FileScript{.end = FileScript::End::Failure, .failure = {kind, QStringLiteral("scripted")}};
}
// The copy comes out at 5000 bytes against the 1000 that source() writes by default, so the batch
// must turn it down as no gain.
FileScript larger() {
    return FileScript{.end = FileScript::End::Larger};
}
// The error arrives after the first page is done: the rows using it expect 0/2 and 1/2 but not
// 2/2. Which error it is decides the outcome: a full disk is a problem the user can retry, while
// others end the batch with a save failure.
FileScript failedWrite(FileError e) {
    return FileScript{.end = FileScript::End::FailedWrite, .fileError = e};
}
// The engine reports two pages and ends normally, but the file it wrote holds one. The batch can
// notice this only by looking at the written copy.
FileScript wrongPageCount() {
    return FileScript{.end = FileScript::End::Copy, .pagesInCopy = 1};
}
FileScript unreadableCopy() {
    return FileScript{.end = FileScript::End::UnreadableCopy};
}

// What observers see for one file that gives a copy of `pages` pages.
QStringList fileCopied(std::int64_t pages, int resultsAfter) {
    // For the first file this is a second "checking" in a row: start() sets the phase once, which
    // started() covers, and the run task sets it again when it takes up the file. Equal values
    // notify too, so both lines are logged.
    QStringList lines{QStringLiteral("checking")};
    // The upper bound is inclusive because progress is reported before the first page and after
    // each one: 2 pages give three lines, 0/2, 1/2 and 2/2.
    for (std::int64_t done = 0; done <= pages; ++done)
        lines << QStringLiteral("compressing %1/%2").arg(done).arg(pages);
    // The result is added before the index moves on. Both carry the same number here, which holds
    // only while no file was skipped; rows with a skip before a copy have to spell out their
    // lines.
    lines << QStringLiteral("results %1").arg(resultsAfter) << QStringLiteral("index %1").arg(resultsAfter);
    return lines;
}

// The lines of an accepted start, in their order. A refused start, or one whose folder cannot be
// opened, gives none of them.
QStringList started(int files, int quality = Quality::balanced) {
    return {QStringLiteral("files %1").arg(files), QStringLiteral("quality %1").arg(quality), "checking"};
}

// What clear() shows, and also stop() when there is no copy to keep. The phase turns idle last,
// after the lists and the index are empty.
const QStringList cleared{"files 0", "results 0", "index 0", "idle"};

}  // namespace

class BatchStates : public QObject {
    Q_OBJECT

private:
    // Declared before batch, so that batch is destroyed first; cleanup() keeps the same order.
    std::unique_ptr<TestHome> home;
    // Sources and copies lie in separate folders, so that tests can count the files in out without
    // meeting sources.
    QString in;
    QString out;
    ScriptedEngine engine;
    std::unique_ptr<Batch> batch;
    // Counts the calls of the folder callback, also those that throw, so a test can tell whether
    // start() got as far as opening the folder.
    int folderOpened = 0;
    // Read at each call of the folder callback, so a test can let one start fail and the next
    // succeed with the same batch.
    bool folderFails = false;

    // The default of 1000 bytes leaves room for the engine's copies to be smaller. Opening for
    // writing truncates, so asking for the same name again replaces the file, as happens when a
    // test calls sources() twice.
    QUrl source(const QString& name, const QString& folder = {}, qsizetype bytes = 1000) {
        const QString dir = folder.isEmpty() ? in : home->folder(folder);
        QFile file(QDir(dir).filePath(name));
        // QVERIFY returns without a value and cannot be used in a function that returns a URL, so
        // a failure here aborts the test program.
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write a source file");
        file.write(QByteArray(bytes, 's'));
        return QUrl::fromLocalFile(file.fileName());
    }
    // The names are a.pdf, b.pdf, c.pdf and so on in list order, which is how expected lines such
    // as "saveFailure c.pdf|out" name the third file.
    QList<QUrl> sources(int count) {
        QList<QUrl> urls;
        for (int i = 0; i < count; ++i)
            urls << source(QString(QChar(u'a' + i)) + ".pdf");
        return urls;
    }
    // Runs the event loop until the current run task is over. taskEnded() is asked anew on each
    // try. On a timeout the macro fails the test but returns from settle() alone, so the caller
    // still goes on to its next line.
    void settle() { QTRY_VERIFY(batch->taskEnded().isFinished()); }
    // Commands are given as strings so that a data row can list them. "replace" also creates the
    // replacement file, in the folder of the sources.
    void apply(const QString& command) {
        if (command == "skip")
            batch->skipFile();
        else if (command == "retry")
            batch->retry();
        else if (command == "retryLow")
            batch->retryWithLowSize();
        else if (command == "replace")
            batch->replaceFile(source("replacement.pdf"));
        else if (command == "stop")
            batch->stop();
        else if (command == "clear")
            batch->clear();
        else
            QFAIL("unknown command");
    }

private slots:
    void init() {
        home = std::make_unique<TestHome>();
        in = home->folder("in");
        out = home->folder("out");
        engine = ScriptedEngine{};
        folderOpened = 0;
        folderFails = false;
        batch = std::make_unique<Batch>(
            [this] {
                ++folderOpened;
                if (folderFails)
                    throw FileError::of(FileError::Code::NoSuchFile);
                return out;
            },
            OutputFolder::name, engine.engine());
    }
    void cleanup() {
        batch.reset();
        home.reset();
    }

    void runs_data() {
        QTest::addColumn<int>("fileCount");
        QTest::addColumn<std::vector<FileScript>>("scripts");
        QTest::addColumn<QString>("duringFirstPage");  // a command given while page 2 renders
        QTest::addColumn<int>("duringFile");
        QTest::addColumn<QStringList>("afterEnds");  // one command each time the run task has ended
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("three files") << 3 << std::vector{copy(), copy(3), copy(1)} << QString() << 0
                                     << QStringList()
                                     << started(3) + fileCopied(2, 1) + fileCopied(3, 2) + fileCopied(1, 3) +
                                            QStringList{"finished"};
        QTest::newRow("finding the size first")
            << 1 << std::vector{FileScript{.findsSize = true}} << QString() << 0 << QStringList()
            << started(1) +
                   QStringList{"checking", "finding the size 0/2", "finding the size 1/2",
                               "finding the size 2/2"} +
                   fileCopied(2, 1).mid(1) + QStringList{"finished"};
        QTest::newRow("problem on the second file")
            << 3 << std::vector{copy(), failure(Compressor::Failure::Kind::NotPDF)} << QString() << 0
            << QStringList() << started(3) + fileCopied(2, 1) + QStringList{"checking", "problem notPDF"};
        QTest::newRow("stop during a page of the first file")
            << 2 << std::vector{copy(3)} << "stop" << 0 << QStringList()
            << started(2) + QStringList{"checking", "compressing 0/3", "compressing 1/3"} + cleared;
        QTest::newRow("stop during a page after a copy")
            << 2 << std::vector{copy(), copy(3)} << "stop" << 1 << QStringList()
            << started(2) + fileCopied(2, 1) +
                   QStringList{"checking", "compressing 0/3", "compressing 1/3", "finished"};
        QTest::newRow("clear during a page")
            << 1 << std::vector{copy(3)} << "clear" << 0 << QStringList()
            << started(1) + QStringList{"checking", "compressing 0/3", "compressing 1/3"} + cleared;
        QTest::newRow("skip on the last file")
            << 2 << std::vector{copy(), failure(Compressor::Failure::Kind::Damaged)} << QString() << 0
            << QStringList{"skip"}
            << started(2) + fileCopied(2, 1) +
                   QStringList{"checking", "problem unreadable", "index 2", "checking", "finished"};
        QTest::newRow("skip on the last file without copies")
            << 1 << std::vector{failure(Compressor::Failure::Kind::Damaged)} << QString() << 0
            << QStringList{"skip"}
            << started(1) + QStringList{"checking", "problem unreadable", "index 1", "checking"} + cleared;
        QTest::newRow("skip to the next file")
            << 2 << std::vector{failure(Compressor::Failure::Kind::Locked), copy()} << QString() << 0
            << QStringList{"skip"}
            << started(2) + QStringList{"checking",  "problem locked",  "index 1",         "checking",
                                        "checking",  "compressing 0/2", "compressing 1/2", "compressing 2/2",
                                        "results 1", "index 2",         "finished"};
        QTest::newRow("out of memory, then the next file")
            << 2 << std::vector{FileScript{.end = FileScript::End::OutOfMemory}, copy()} << QString() << 0
            << QStringList{"skip"} << started(2) + QStringList{"checking",        "problem unreadable",
                                                               "index 1",         "checking",
                                                               "checking",        "compressing 0/2",
                                                               "compressing 1/2", "compressing 2/2",
                                                               "results 1",       "index 2",
                                                               "finished"};
        QTest::newRow("retry with low size")
            << 1 << std::vector{failure(Compressor::Failure::Kind::PageTooLarge), copy()} << QString() << 0
            << QStringList{"retryLow"}
            << started(1) + QStringList{"checking", "problem pageTooLarge", "quality 0", "checking"} +
                   fileCopied(2, 1) + QStringList{"finished"};
        QTest::newRow("retry as it was")
            << 1 << std::vector{failedWrite(FileError::fromErrno(ENOSPC)), copy()} << QString() << 0
            << QStringList{"retry"}
            << started(1) +
                   QStringList{"checking", "compressing 0/2", "compressing 1/2", "problem diskFull",
                               "checking"} +
                   fileCopied(2, 1) + QStringList{"finished"};
        QTest::newRow("replacement") << 2
                                     << std::vector{failure(Compressor::Failure::Kind::Locked), copy(),
                                                    copy()}
                                     << QString() << 0 << QStringList{"replace"}
                                     << started(2) +
                                            QStringList{"checking", "problem locked", "files 2", "checking"} +
                                            fileCopied(2, 1) + fileCopied(2, 2) + QStringList{"finished"};
        QTest::newRow("stop after a problem keeps the copies")
            << 2 << std::vector{copy(), failure(Compressor::Failure::Kind::NotPDF)} << QString() << 0
            << QStringList{"stop"}
            << started(2) + fileCopied(2, 1) + QStringList{"checking", "problem notPDF", "finished"};
        QTest::newRow("stop after a problem without copies")
            << 1 << std::vector{failure(Compressor::Failure::Kind::NotPDF)} << QString() << 0
            << QStringList{"stop"} << started(1) + QStringList{"checking", "problem notPDF"} + cleared;
        QTest::newRow("clear after a problem")
            << 2 << std::vector{copy(), failure(Compressor::Failure::Kind::NotPDF)} << QString() << 0
            << QStringList{"clear"}
            << started(2) + fileCopied(2, 1) + QStringList{"checking", "problem notPDF"} + cleared;
        QTest::newRow("stop when finished")
            << 1 << std::vector{copy()} << QString() << 0 << QStringList{"stop"}
            << started(1) + fileCopied(2, 1) + QStringList{"finished", "finished"};
        QTest::newRow("clear when finished")
            << 1 << std::vector{copy()} << QString() << 0 << QStringList{"clear"}
            << started(1) + fileCopied(2, 1) + QStringList{"finished"} + cleared;
        QTest::newRow("copy not smaller")
            << 1 << std::vector{larger()} << QString() << 0 << QStringList()
            << started(1) + QStringList{"checking", "compressing 0/2", "compressing 1/2", "compressing 2/2",
                                        "problem originalSmaller 1000 5000"};
        QTest::newRow("disk full while writing")
            << 1 << std::vector{failedWrite(FileError::fromErrno(ENOSPC))} << QString() << 0 << QStringList()
            << started(1) + QStringList{"checking", "compressing 0/2", "compressing 1/2", "problem diskFull"};
        QTest::newRow("quota exceeded while writing")
            << 1 << std::vector{failedWrite(FileError::fromErrno(EDQUOT))} << QString() << 0 << QStringList()
            << started(1) + QStringList{"checking", "compressing 0/2", "compressing 1/2", "problem diskFull"};
        QTest::newRow("save failure on the third of five")
            << 5 << std::vector{copy(), copy(), failedWrite(FileError::fromErrno(EIO))} << QString() << 0
            << QStringList()
            << started(5) + fileCopied(2, 1) + fileCopied(2, 2) +
                   QStringList{"checking", "compressing 0/2", "compressing 1/2", "saveFailure c.pdf|out",
                               "finished"};
        QTest::newRow("save failure on the first file")
            << 2 << std::vector{failedWrite(FileError::of(FileError::Code::WriteUnknown))} << QString() << 0
            << QStringList()
            << started(2) +
                   QStringList{"checking", "compressing 0/2", "compressing 1/2", "saveFailure a.pdf|out"} +
                   cleared;
        QTest::newRow("copy with another page count")
            << 1 << std::vector{wrongPageCount()} << QString() << 0 << QStringList()
            << started(1) +
                   QStringList{"checking", "compressing 0/2", "compressing 1/2", "compressing 2/2",
                               "saveFailure a.pdf|out"} +
                   cleared;
        QTest::newRow("copy that cannot be read back")
            << 2 << std::vector{copy(), unreadableCopy()} << QString() << 0 << QStringList()
            << started(2) + fileCopied(2, 1) +
                   QStringList{"checking",        "compressing 0/2",       "compressing 1/2",
                               "compressing 2/2", "saveFailure b.pdf|out", "finished"};
    }
    void runs() {
        QFETCH(int, fileCount);
        QFETCH(std::vector<FileScript>, scripts);
        QFETCH(QString, duringFirstPage);
        QFETCH(int, duringFile);
        QFETCH(QStringList, afterEnds);
        QFETCH(QStringList, expected);

        if (!duringFirstPage.isEmpty())
            scripts[duringFile].afterFirstPage = [this, duringFirstPage] { apply(duringFirstPage); };
        engine.scripts = scripts;
        BatchLog log(*batch);
        batch->start(sources(fileCount), BatchSettings::of(Quality::balanced));
        settle();
        for (const QString& command : afterEnds) {
            QVERIFY(batch->phase().isProblem() || batch->phase().isFinished());
            apply(command);
            settle();
        }
        // A cancelled call of the engine may still be winding down; its late reports must change nothing.
        for (const auto& call : engine.calls)
            QTRY_VERIFY(call->promise.future().isFinished());
        QCoreApplication::processEvents();

        QCOMPARE(log.lines, expected);
        QCOMPARE(temporaryFiles(out), QStringList());
        // Every copy the batch reported is in the folder, also after a clear, and nothing else.
        const auto reported = std::count_if(log.lines.cbegin(), log.lines.cend(), [](const QString& line) {
            return line.startsWith("results ") && line != "results 0";
        });
        QCOMPARE(QDir(out).entryList(QDir::Files).size(), reported);
    }

    // A retry with Low Size works with its settings; the other commands keep the batch's.
    void retrySettings_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("quality");
        QTest::newRow("retry") << "retry" << int(Quality::high);
        QTest::newRow("try low size") << "retryLow" << int(Quality::lowSize);
        QTest::newRow("replace") << "replace" << int(Quality::high);
    }
    void retrySettings() {
        QFETCH(QString, command);
        QFETCH(int, quality);
        engine.scripts = {failure(Compressor::Failure::Kind::PageTooLarge), copy()};
        batch->start(sources(1), BatchSettings::of(Quality::high));
        settle();
        apply(command);
        settle();
        QCOMPARE(engine.calls.size(), 2u);
        QCOMPARE(engine.calls[0]->settings, engineSettings(Quality(Quality::high).settings()));
        QCOMPARE(engine.calls[1]->settings, engineSettings(Quality(Quality::Value(quality)).settings()));
        QCOMPARE(batch->quality(), Quality(Quality::Value(quality)));
        QCOMPARE(batch->settings(), Quality(Quality::Value(quality)).settings());
    }

    // A batch is made with what its caller gives, for every file and retry of it: the store,
    // whatever it holds or comes to hold meanwhile, applies to the next batch only.
    void givenSettingsHoldForTheBatch_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<BatchSettings>("given");
        const QByteArray customOn = R"({"quality": 3, "customDPI": 90, "customJPEG": 40, "keepText": true})";
        const QByteArray balancedOff = R"({"quality": 1, "keepText": false})";
        QTest::newRow("nothing stored, text kept")
            << QByteArray() << BatchSettings{Quality::high, {200, 0.88}, true};
        QTest::newRow("custom stored, text not kept")
            << customOn << BatchSettings{Quality::custom, {100, 0.5}, false};
        QTest::newRow("text not kept stored, kept given")
            << balancedOff << BatchSettings{Quality::custom, {180, 0.6}, true};
        QTest::newRow("mixed pages given")
            << balancedOff << BatchSettings{Quality::balanced, {144, 0.75}, false, true};
        QTest::newRow("mixed pages stored, not given")
            << QByteArray(R"({"mixedPages": true})")
            << BatchSettings{Quality::lowSize, {96, 0.55}, true, false};
    }
    void givenSettingsHoldForTheBatch() {
        QFETCH(QByteArray, stored);
        QFETCH(BatchSettings, given);
        if (!stored.isEmpty())
            TestHome::writePreferences(stored);
        engine.scripts = {failure(Compressor::Failure::Kind::PageTooLarge), copy()};
        batch->start(sources(1), given);
        settle();
        TestHome::writePreferences(R"({"quality": 0, "customDPI": 72, "customJPEG": 30, "keepText": )" +
                                   QByteArray(given.keepText ? "false" : "true") + R"(, "mixedPages": )" +
                                   QByteArray(given.mixedPages ? "false" : "true") + "}");
        batch->retry();
        settle();
        QCOMPARE(engine.calls.size(), 2u);
        QCOMPARE(engine.calls[0]->settings, engineSettings(given.page, given.keepText, given.mixedPages));
        QCOMPARE(engine.calls[1]->settings, engineSettings(given.page, given.keepText, given.mixedPages));
        QCOMPARE(batch->quality(), given.quality);
        QCOMPARE(batch->settings(), given.page);
    }

    // A result says what a mixed copy did with its pages, and nothing for a copy of pictures.
    void resultsSayWhatBecameOfThePages() {
        FileScript mixed = copy(5);
        mixed.picturePages = 2;
        engine.scripts = {mixed, copy(3)};
        batch->start(sources(2), BatchSettings::of(Quality::balanced, false, true));
        settle();
        QCOMPARE(batch->results().size(), 2);
        QCOMPARE(batch->results()[0].mixed, std::optional(MixedPages{2, 5, false}));
        QCOMPARE(batch->results()[1].mixed, std::nullopt);
    }

    void replacementTakesThePlace() {
        engine.scripts = {copy(), failure(Compressor::Failure::Kind::Locked), copy(), copy()};
        const QList<QUrl> files = sources(3);
        batch->start(files, BatchSettings::of(Quality::balanced));
        settle();
        const QUrl replacement = source("replacement.pdf");
        batch->replaceFile(replacement);
        settle();
        QCOMPARE(batch->files(), (QList<QUrl>{files[0], replacement, files[2]}));
        QCOMPARE(engine.calls[2]->source, replacement.toLocalFile());
        QCOMPARE(batch->resultCount(), 3);
        QCOMPARE(batch->index(), 3);
    }

    // Observers of the phase and the results see the old value inside their will-change
    // notifications, and equal values notify.
    void willChangeComesBeforeTheValue() {
        QStringList seen;
        connect(batch.get(), &Batch::phaseWillChange,
                [&](const Phase& next) { seen << describe(batch->phase()) + " -> " + describe(next); });
        connect(batch.get(), &Batch::resultsWillChange, [&](const QList<SavedPDF>& next) {
            seen << QStringLiteral("results %1 -> %2").arg(batch->resultCount()).arg(next.size());
        });
        engine.scripts = {copy(1)};
        batch->start(sources(1), BatchSettings::of(Quality::balanced));
        settle();
        QCOMPARE(seen, (QStringList{"idle -> checking", "checking -> checking", "checking -> compressing 0/1",
                                    "compressing 0/1 -> compressing 1/1", "results 0 -> 1",
                                    "compressing 1/1 -> finished"}));
    }

    void startDoesNothing_data() {
        QTest::addColumn<QString>("situation");
        QTest::newRow("empty list") << "empty";
        QTest::newRow("while a batch runs") << "running";
        QTest::newRow("while a save failure waits") << "saveFailure";
        QTest::newRow("after a finished batch") << "finished";
        QTest::newRow("while a problem waits") << "problem";
    }
    void startDoesNothing() {
        QFETCH(QString, situation);
        QList<QUrl> files = sources(1);
        if (situation == "empty") {
            files.clear();
        } else if (situation == "running") {
            engine.scripts = {FileScript{.end = FileScript::End::Hold}};
            batch->start(sources(1), BatchSettings::of(Quality::balanced));
            QTRY_COMPARE(engine.calls.size(), 1u);
        } else if (situation == "saveFailure") {
            folderFails = true;
            batch->start(sources(1), BatchSettings::of(Quality::balanced));
            folderFails = false;
        } else {
            if (situation == "problem")
                engine.scripts = {failure(Compressor::Failure::Kind::Locked)};
            batch->start(sources(1), BatchSettings::of(Quality::balanced));
            settle();
        }
        const int opened = folderOpened;
        BatchLog log(*batch);
        batch->start(files, BatchSettings::of(Quality::high));
        QCOMPARE(folderOpened, opened);
        QCOMPARE(log.lines, QStringList());
    }

    // Files given while a file is in work join the end of the batch: the same run takes them
    // on, with the settings it was started with, and the counts include them from then on.
    void filesJoinTheBatchAtWork() {
        const FileScript held{.end = FileScript::End::Hold};
        engine.scripts = {held, copy(), copy()};
        batch->start(sources(1), BatchSettings::of(Quality::lowSize));
        QTRY_COMPARE(engine.calls.size(), 1u);
        engine.calls[0]->report(0, 2);
        BatchLog log(*batch);
        QSignalSpy added(batch.get(), &Batch::filesAdded);
        QSignalSpy hasNext(batch.get(), &Batch::hasNextFileChanged);
        const QList<QUrl> late{source("late1.pdf"), source("late2.pdf")};

        QVERIFY(batch->take(late, BatchSettings::of(Quality::high)));
        QCOMPARE(log.lines, QStringList{"files 3"});
        QCOMPARE(batch->files().mid(1), late);
        QCOMPARE(batch->index(), 0);
        QVERIFY(batch->hasNextFile());
        QCOMPARE(hasNext.size(), 1);
        QCOMPARE(added.size(), 1);
        QCOMPARE(added.first().first().value<QList<QUrl>>(), late);
        QCOMPARE(folderOpened, 1);

        engine.calls[0]->report(2, 2);
        engine.calls[0]->writeCopy(2, 100);
        engine.calls[0]->finish(2);
        settle();
        QVERIFY(batch->phase().isFinished());
        QCOMPARE(batch->resultCount(), 3);
        QCOMPARE(engine.calls.size(), 3u);
        QCOMPARE(engine.calls[2]->source, late[1].toLocalFile());
        QCOMPARE(engine.calls[2]->settings, engineSettings(Quality(Quality::lowSize).settings()));
    }

    // What files given at each moment become: a new batch over finished copies, nothing at a
    // problem or while a save failure waits.
    void takeInEachState_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("idle") << "idle" << true << QStringList{"files 1", "quality 2", "checking"};
        QTest::newRow("finished: cleared, then a new batch")
            << "finished" << true
            << QStringList{"files 0", "results 0", "index 0", "idle", "files 1", "quality 2", "checking"};
        QTest::newRow("problem") << "problem" << false << QStringList{};
        QTest::newRow("save failure waiting") << "saveFailure" << false << QStringList{};
        QTest::newRow("finished, save failure waiting") << "finishedSaveFailure" << false << QStringList{};
        QTest::newRow("nothing given") << "empty" << false << QStringList{};
    }
    void takeInEachState() {
        QFETCH(QString, situation);
        QFETCH(bool, taken);
        QFETCH(QStringList, lines);
        if (situation == "finished") {
            batch->start(sources(2), BatchSettings::of(Quality::balanced));
        } else if (situation == "problem") {
            engine.scripts = {failure(Compressor::Failure::Kind::Locked)};
            batch->start(sources(2), BatchSettings::of(Quality::balanced));
        } else if (situation == "saveFailure") {
            folderFails = true;
            batch->start(sources(1), BatchSettings::of(Quality::balanced));
            folderFails = false;
        } else if (situation == "finishedSaveFailure") {
            engine.scripts = {copy(), failedWrite(FileError::fromErrno(EACCES))};
            batch->start(sources(2), BatchSettings::of(Quality::balanced));
        }
        settle();
        const QList<QUrl> before = batch->files();
        const QList<QUrl> given = situation == "empty" ? QList<QUrl>{} : QList<QUrl>{source("given.pdf")};
        QCOMPARE(batch->takesFiles(), situation == "idle" || situation == "finished" || situation == "empty");
        BatchLog log(*batch);

        QCOMPARE(batch->take(given, BatchSettings::of(Quality::high)), taken);
        QCOMPARE(log.lines, lines);
        QCOMPARE(batch->files(), taken ? given : before);
        if (taken) {
            settle();
            QVERIFY(batch->phase().isFinished());
            QCOMPARE(batch->resultCount(), 1);
            QCOMPARE(batch->quality(), Quality(Quality::high));
        }
    }

    void openFolderFails() {
        folderFails = true;
        BatchLog log(*batch);
        QSignalSpy canStart(batch.get(), &Batch::canStartChanged);
        batch->start(sources(2), BatchSettings::of(Quality::high));
        QCOMPARE(log.lines, QStringList{"saveFailure a.pdf|Downloads"});
        QCOMPARE(batch->saveFailure(), (SaveFailure{"a.pdf", "Downloads", "no such file or folder"}));
        QVERIFY(batch->phase().isIdle());
        QVERIFY(!batch->canStart());
        QCOMPARE(canStart.size(), 1);

        folderFails = false;
        batch->start(sources(1), BatchSettings::of(Quality::balanced));
        QCOMPARE(folderOpened, 1);

        batch->clearSaveFailure();
        QVERIFY(batch->canStart());
        QCOMPARE(canStart.size(), 2);
        batch->start(sources(1), BatchSettings::of(Quality::balanced));
        settle();
        QVERIFY(batch->phase().isFinished());
    }

    void clearKeepsSaveFailureAndQuality() {
        engine.scripts = {copy(), failedWrite(FileError::fromErrno(EACCES))};
        batch->start(sources(2), BatchSettings::of(Quality::lowSize));
        settle();
        QVERIFY(batch->phase().isFinished());
        QCOMPARE(batch->index(), 1);
        batch->clear();
        QVERIFY(batch->phase().isIdle());
        QCOMPARE(batch->saveFailure(), (SaveFailure{"b.pdf", "out", "Permission denied"}));
        QCOMPARE(batch->quality(), Quality(Quality::lowSize));
        QCOMPARE(batch->settings(), Quality(Quality::lowSize).settings());
        QVERIFY(!batch->folder());
        QVERIFY(batch->files().isEmpty());
        QCOMPARE(batch->resultCount(), 0);
    }

    void finishedHasEveryFileDone() {
        engine.scripts = {copy(), copy()};
        batch->start(sources(2), BatchSettings::of(Quality::balanced));
        settle();
        QVERIFY(batch->phase().isFinished());
        QCOMPARE(batch->index(), batch->files().size());
        QVERIFY(!batch->hasNextFile());
        QCOMPARE(*batch->folder(), out);
    }

    void hasNextFile_data() {
        QTest::addColumn<int>("fileCount");
        QTest::addColumn<int>("failingFile");
        QTest::addColumn<bool>("hasNext");
        QTest::newRow("one file") << 1 << 0 << false;
        QTest::newRow("first of two") << 2 << 0 << true;
        QTest::newRow("last of three") << 3 << 2 << false;
        QTest::newRow("middle of three") << 3 << 1 << true;
    }
    void hasNextFile() {
        QFETCH(int, fileCount);
        QFETCH(int, failingFile);
        QFETCH(bool, hasNext);
        engine.scripts = std::vector<FileScript>(failingFile, copy());
        engine.scripts.push_back(failure(Compressor::Failure::Kind::NotPDF));
        batch->start(sources(fileCount), BatchSettings::of(Quality::balanced));
        settle();
        QCOMPARE(batch->index(), failingFile);
        QCOMPARE(batch->hasNextFile(), hasNext);
    }

    // The ways on after a problem do nothing while a run task works on the files.
    void problemCommandsIgnoredWhileRunning() {
        engine.scripts = {FileScript{.end = FileScript::End::Hold}};
        batch->start(sources(2), BatchSettings::of(Quality::balanced));
        QTRY_COMPARE(engine.calls.size(), 1u);
        BatchLog log(*batch);
        batch->skipFile();
        batch->retryWithLowSize();
        batch->replaceFile(source("other.pdf"));
        QCOMPARE(log.lines, QStringList());
        QCoreApplication::processEvents();
        QCOMPARE(engine.calls.size(), 1u);
        batch->stop();
        engine.calls[0]->fail(Cancelled{});
        settle();
    }

    // A cancelled task still waiting for its engine never touches the state of the batch that
    // was started after it, nor its temporary file.
    void cancelledTaskLeavesTheNewerAlone() {
        const FileScript held{.end = FileScript::End::Hold};
        engine.scripts = {held, held};
        batch->start(sources(1), BatchSettings::of(Quality::balanced));
        QTRY_COMPARE(engine.calls.size(), 1u);
        const auto old = engine.calls[0];
        old->report(0, 2);
        batch->clear();
        batch->start(sources(1), BatchSettings::of(Quality::balanced));
        QTRY_COMPARE(engine.calls.size(), 2u);
        const auto current = engine.calls[1];
        current->report(0, 4);

        BatchLog log(*batch);
        old->report(1, 2);
        old->report(2, 2);
        old->writeCopy(2, 10);
        old->finish(2);
        // Its own temporary file goes once it has wound down; the newer task's stays.
        QTRY_COMPARE(temporaryFiles(out).size(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(log.lines, QStringList());
        QCOMPARE(batch->phase(), Phase::compressing(0, 4));
        QCOMPARE(batch->resultCount(), 0);

        current->report(4, 4);
        current->writeCopy(4, 10);
        current->finish(4);
        QTRY_COMPARE(batch->resultCount(), 1);
        batch->stop();
        settle();
        QCOMPARE(temporaryFiles(out), QStringList());
    }

    void abandonedFilesRemovedAtStart() {
        const QString abandoned =
            QDir(out).filePath(".Quillmote-partial-0BD1F0C2-5F67-4C8B-9B47-1D0F6E0C9A11");
        for (const QString& name :
             {abandoned, QDir(out).filePath("notes.txt"), QDir(out).filePath(".Quillmote")}) {
            QFile file(name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        QVERIFY(QDir(out).mkdir(".Quillmote-partial-folder"));
        engine.scripts = {FileScript{.end = FileScript::End::Hold}};
        batch->start(sources(1), BatchSettings::of(Quality::balanced));
        QVERIFY(!QFile::exists(abandoned));
        QVERIFY(QFile::exists(QDir(out).filePath("notes.txt")));
        QVERIFY(QFile::exists(QDir(out).filePath(".Quillmote")));
        QVERIFY(QFileInfo(QDir(out).filePath(".Quillmote-partial-folder")).isDir());
        // The batch's own temporary file exists while its file is processed, and is gone after.
        QTRY_COMPARE(engine.calls.size(), 1u);
        const QStringList during = temporaryFiles(out);
        QCOMPARE(during.size(), 2);
        // Without a name where the file system allows it, else named in the one form removed.
        const QString own = during
                                .filter(QRegularExpression(
                                    "^(\\.Quillmote-partial-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-"
                                    "[0-9A-F]{12}|#[0-9]+ \\(deleted\\))$"))
                                .value(0);
        QVERIFY(!own.isEmpty());
        batch->stop();
        engine.calls[0]->fail(Cancelled{});
        settle();
        QCOMPARE(temporaryFiles(out), QStringList{".Quillmote-partial-folder"});
    }

    // Only names of exactly the form the batch gives its temporary files go, and never a file
    // the batch is about to read: the folder is the user's, and so are files that look alike.
    void abandonedFilesLookAlikes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isSource");
        QTest::addColumn<bool>("removed");
        const QString uuid = QStringLiteral("0BD1F0C2-5F67-4C8B-9B47-1D0F6E0C9A11");
        QTest::newRow("lower-case prefix") << ".quillmote-partial-" + uuid << false << false;
        QTest::newRow("upper-case prefix") << ".QUILLMOTE-PARTIAL-" + uuid << false << false;
        QTest::newRow("prefix and text") << ".Quillmote-partial-notes.txt" << false << false;
        QTest::newRow("prefix and lower-case uuid")
            << ".Quillmote-partial-" + uuid.toLower() << false << false;
        QTest::newRow("prefix, uuid and suffix") << ".Quillmote-partial-" + uuid + ".pdf" << false << false;
        QTest::newRow("a source of the batch") << ".Quillmote-partial-" + uuid << true << false;
        QTest::newRow("the exact form") << ".Quillmote-partial-" + uuid << false << true;
    }
    void abandonedFilesLookAlikes() {
        QFETCH(QString, name);
        QFETCH(bool, isSource);
        QFETCH(bool, removed);
        const QString path = QDir(out).filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1000, 's'));
        file.close();
        const QList<QUrl> files = isSource ? QList<QUrl>{QUrl::fromLocalFile(path)} : sources(1);
        batch->start(files, BatchSettings::of(Quality::balanced));
        QCOMPARE(QFile::exists(path), !removed);
        settle();
        QVERIFY(batch->phase().isFinished());
        QCOMPARE(batch->resultCount(), 1);
        QCOMPARE(QFile::exists(path), !removed);
    }

    // A second batch starting in the same folder (another window, or quillmote-compress) leaves
    // the file in progress alone; the first batch still finishes its copy.
    void temporaryFileInUseSurvivesAnotherStart() {
        engine.scripts = {FileScript{.end = FileScript::End::Hold}};
        batch->start(sources(1), BatchSettings::of(Quality::balanced));
        QTRY_COMPARE(engine.calls.size(), 1u);
        const QStringList inUse = temporaryFiles(out);
        QCOMPARE(inUse.size(), 1);

        ScriptedEngine otherEngine;
        Batch other([this] { return out; }, OutputFolder::name, otherEngine.engine());
        other.start({source("other.pdf")}, BatchSettings::of(Quality::balanced));
        QVERIFY(temporaryFiles(out).contains(inUse.first()));

        engine.calls[0]->writeCopy(2, 10);
        engine.calls[0]->finish(2);
        settle();
        QTRY_VERIFY(other.taskEnded().isFinished());
        QCOMPARE(batch->resultCount(), 1);
        QCOMPARE(other.resultCount(), 1);
        QCOMPARE(temporaryFiles(out), QStringList());
        QCOMPARE(QDir(out).entryList(QDir::Files), (QStringList{"a-small.pdf", "other-small.pdf"}));
    }

    // Each way the engine can fail becomes the problem the window knows how to show; the
    // reason goes along to the log and the command line, and says when the engine was at fault.
    void engineFailuresBecomeProblems_data() {
        using Kind = Compressor::Failure::Kind;
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<Problem>("problem");
        QTest::addColumn<QString>("logged");

        QTest::newRow("not a PDF") << Kind::NotPDF << "type text/plain" << Problem::notPDF("type text/plain")
                                   << "not a PDF - type text/plain";
        QTest::newRow("locked") << Kind::Locked << "needs a password" << Problem::locked("needs a password")
                                << "locked - needs a password";
        QTest::newRow("damaged") << Kind::Damaged << "cannot load page 3: bad xref"
                                 << Problem::unreadable("cannot load page 3: bad xref")
                                 << "cannot be read - cannot load page 3: bad xref";
        QTest::newRow("page too large")
            << Kind::PageTooLarge << "9000 x 9000 pixels" << Problem::pageTooLarge("9000 x 9000 pixels")
            << "a page too large - 9000 x 9000 pixels";
        QTest::newRow("page too large up to 58 dpi")
            << Kind::PageTooLarge << "10000 x 10000 pixels"
            << Problem::pageTooLarge("10000 x 10000 pixels", 58) << "a page too large - 10000 x 10000 pixels";
        QTest::newRow("out of memory") << Kind::OutOfMemory << "libjpeg: Insufficient memory"
                                       << Problem::unreadable("out of memory: libjpeg: Insufficient memory")
                                       << "cannot be read - out of memory: libjpeg: Insufficient memory";
        QTest::newRow("the engine's own fault")
            << Kind::Internal << "a page finished after 3 of its 4 rows"
            << Problem::unreadable("internal error: a page finished after 3 of its 4 rows")
            << "cannot be read - internal error: a page finished after 3 of its 4 rows";
    }
    void engineFailuresBecomeProblems() {
        QFETCH(Compressor::Failure::Kind, kind);
        QFETCH(QString, reason);
        QFETCH(Problem, problem);
        QFETCH(QString, logged);

        engine.scripts = {
            FileScript{.end = FileScript::End::Failure, .failure = {kind, reason, problem.largestDPI}}};
        const QList<QUrl> files = sources(1);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(files[0].toLocalFile() + ": " + logged));
        batch->start(files, BatchSettings::of(Quality::balanced));
        settle();
        QCOMPARE(batch->phase(), Phase::problem(problem));
    }

    void sourceWithoutSizeIsUnreadable() {
        QList<QUrl> files{QUrl::fromLocalFile(QDir(in).filePath("missing.pdf"))};
        batch->start(files, BatchSettings::of(Quality::balanced));
        settle();
        QCOMPARE(batch->phase(),
                 Phase::problem(Problem::unreadable("cannot read its size: No such file or directory")));
        QVERIFY(engine.calls.empty());
    }

    void emptySourceGivesOriginalSmaller() {
        engine.scripts = {copy()};
        batch->start({source("empty.pdf", {}, 0)}, BatchSettings::of(Quality::balanced));
        settle();
        QCOMPARE(batch->phase(), Phase::problem(Problem::originalSmaller({0, 100})));
    }

    void copyAsLargeAsItsSourceIsDiscarded() {
        engine.scripts = {copy()};
        batch->start({source("a.pdf", {}, engine.copyBytes)}, BatchSettings::of(Quality::balanced));
        settle();
        QCOMPARE(batch->phase(), Phase::problem(Problem::originalSmaller({100, 100})));
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void outputFolderGoneWhenTheTemporaryFileIsCreated() {
        engine.scripts = {copy(), copy()};
        QList<QUrl> files = sources(2);
        batch->start(files, BatchSettings::of(Quality::balanced));
        connect(batch.get(), &Batch::resultsChanged, [&] { QDir(out).removeRecursively(); });
        settle();
        QCOMPARE(batch->saveFailure(), (SaveFailure{"b.pdf", "out", "No such file or directory"}));
        QVERIFY(batch->phase().isFinished());
        QCOMPARE(batch->resultCount(), 1);
    }

    void previewReceivesTheFirstPage() {
        engine.scripts = {copy()};
        batch->start(sources(1), BatchSettings::of(Quality::balanced));
        settle();
        const auto preview = batch->results().value(0).preview;
        QVERIFY(preview);
        QTRY_VERIFY(preview->hasImage());
        QCOMPARE(preview->image().size(), QSize(60, 80));
    }

    // Destroyed in the turn after its start, while its file is opened off the main thread:
    // the run wakes up to a batch that is gone and reads nothing of it (AddressSanitizer sees
    // it when it does).
    void destroyedWhileItsFileIsOpened() {
        engine.scripts = {copy()};
        batch->start(sources(1), BatchSettings::of(Quality::balanced));
        const QFuture<void> ended = batch->taskEnded();
        // After the run's own first turn, which starts the opening of the file.
        QTimer::singleShot(0, this, [this] { batch.reset(); });
        QTRY_VERIFY(ended.isFinished());
        QVERIFY(!batch);
        QVERIFY(engine.calls.empty());
    }
};

// Runs with a QCoreApplication: no display is needed, but there is an event loop for the futures
// and signals the tests wait on.
QTEST_GUILESS_MAIN(BatchStates)
#include "tst_batch_states.moc"
