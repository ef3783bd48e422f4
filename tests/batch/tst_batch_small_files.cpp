// Skipping every file whose copy is no smaller than its source, through a real batch over
// the scripted engine: which files go by, which still stop the batch, what the batch lists,
// and how long the choice lasts.

#include "BatchLog.h"
#include "batch/Batch.h"
#include "settings/OutputFolder.h"
#include "tests/support/FolderContents.h"
#include "tests/support/ScriptedEngine.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace quillmote;

Q_DECLARE_METATYPE(std::vector<FileScript>)

namespace {

FileScript copy() {
    return FileScript{};
}
FileScript larger() {
    return FileScript{.end = FileScript::End::Larger};
}
FileScript locked() {
    return FileScript{.end = FileScript::End::Failure,
                      .failure = {Compressor::Failure::Kind::Locked, QStringLiteral("scripted")}};
}
FileScript held() {
    return FileScript{.end = FileScript::End::Hold};
}

// The phases a run stopped at, in order.
QStringList problems(const QStringList& lines) {
    QStringList found;
    std::copy_if(lines.cbegin(), lines.cend(), std::back_inserter(found),
                 [](const QString& line) { return line.startsWith(QStringLiteral("problem")); });
    return found;
}

}  // namespace

class BatchSmallFiles : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestHome> home;
    QString in;
    QString out;
    ScriptedEngine engine;
    std::unique_ptr<Batch> batch;

    // Sources of 1000 bytes: a scripted copy is 100 bytes, a larger one 5000.
    QList<QUrl> sources(const QStringList& names) {
        QList<QUrl> urls;
        for (const QString& name : names) {
            QFile file(QDir(in).filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(1000, 's')) != 1000)
                qFatal("cannot write a source file");
            urls << QUrl::fromLocalFile(file.fileName());
        }
        return urls;
    }
    void start(const QStringList& names) {
        batch->start(sources(names), BatchSettings::of(Quality::balanced));
        settle();
    }
    void settle() { QTRY_VERIFY(batch->taskEnded().isFinished()); }
    QStringList skippedNames() const {
        QStringList names;
        for (const SkippedFile& file : batch->skipped())
            names << file.source.fileName();
        return names;
    }

private slots:
    void init() {
        home = std::make_unique<TestHome>();
        in = home->folder("in");
        out = home->folder("out");
        engine = ScriptedEngine{};
        batch = std::make_unique<Batch>([this] { return out; }, OutputFolder::name, engine.engine());
    }
    void cleanup() {
        batch.reset();
        home.reset();
    }

    // Five files, three of whose copies are no smaller: the first of them asks, the choice
    // takes it and the later two by, and the locked file between them still stops the batch.
    void skipsTheRestOfTheSmallFilesAndStopsAtOtherProblems() {
        engine.scripts = {copy(), larger(), larger(), locked(), larger(), copy()};
        BatchLog log(*batch);
        start({"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf", "f.pdf"});
        QCOMPARE(batch->phase(), Phase::problem(Problem::originalSmaller({1000, 5000})));
        QCOMPARE(batch->index(), 1);

        QSignalSpy skippedChanged(batch.get(), &Batch::skippedChanged);
        batch->skipAllSmallFiles();
        QCOMPARE(skippedNames(), QStringList{"b.pdf"});
        settle();
        QVERIFY(batch->phase().problem());
        QCOMPARE(batch->phase().problem()->kind, Problem::Kind::Locked);
        QCOMPARE(batch->index(), 3);
        QCOMPARE(skippedNames(), (QStringList{"b.pdf", "c.pdf"}));

        batch->skipFile();
        settle();
        QVERIFY(batch->phase().isFinished());
        QCOMPARE(skippedNames(), (QStringList{"b.pdf", "c.pdf", "e.pdf"}));
        QCOMPARE(skippedChanged.size(), 3);
        for (const SkippedFile& file : batch->skipped())
            QCOMPARE(file.sizes, (Sizes{1000, 5000}));
        QCOMPARE(problems(log.lines), (QStringList{"problem originalSmaller 1000 5000", "problem locked"}));
        QCOMPARE(batch->resultCount(), 2);
        QCOMPARE(QDir(out).entryList(QDir::Files), (QStringList{"a-small.pdf", "f-small.pdf"}));
        QCOMPARE(temporaryFiles(out), QStringList());
    }

    // Nothing but skipped files still ends as finished, so that the list of them is seen; a
    // clear forgets them and the choice, and the next batch asks again.
    void aNewBatchAsksAgain() {
        engine.scripts = {larger(), larger(), larger(), larger()};
        start({"a.pdf", "b.pdf"});
        batch->skipAllSmallFiles();
        settle();
        QVERIFY(batch->phase().isFinished());
        QCOMPARE(batch->resultCount(), 0);
        QCOMPARE(skippedNames(), (QStringList{"a.pdf", "b.pdf"}));
        QVERIFY(batch->skipsSmallFiles());

        batch->clear();
        QVERIFY(batch->phase().isIdle());
        QCOMPARE(batch->skippedCount(), 0);
        QVERIFY(!batch->skipsSmallFiles());

        start({"c.pdf", "d.pdf"});
        QCOMPARE(batch->phase(), Phase::problem(Problem::originalSmaller({1000, 5000})));
        QCOMPARE(batch->index(), 0);
        QCOMPARE(batch->skippedCount(), 0);
    }

    // Stopping after the choice keeps the copies and the skipped files alike.
    void stopKeepsTheSkippedFiles() {
        engine.scripts = {larger(), larger(), held()};
        start({"a.pdf", "b.pdf", "c.pdf"});
        batch->skipAllSmallFiles();
        QTRY_COMPARE(engine.calls.size(), 3u);
        batch->stop();
        engine.calls[2]->fail(Cancelled{});
        settle();
        QVERIFY(batch->phase().isFinished());
        QCOMPARE(skippedNames(), (QStringList{"a.pdf", "b.pdf"}));
    }

    // Offered only at a copy no smaller than its source with files after it; anywhere else
    // the command changes nothing.
    void ignoredElsewhere_data() {
        QTest::addColumn<std::vector<FileScript>>("scripts");
        QTest::addColumn<int>("files");
        QTest::newRow("another problem") << std::vector{locked()} << 2;
        QTest::newRow("the last file") << std::vector{copy(), larger()} << 2;
        QTest::newRow("while working") << std::vector{held()} << 2;
        QTest::newRow("finished") << std::vector{copy(), copy()} << 2;
    }
    void ignoredElsewhere() {
        QFETCH(std::vector<FileScript>, scripts);
        QFETCH(int, files);
        engine.scripts = scripts;
        QStringList names;
        for (int i = 0; i < files; ++i)
            names << QString(QChar(u'a' + i)) + ".pdf";
        batch->start(sources(names), BatchSettings::of(Quality::balanced));
        QTRY_COMPARE(engine.calls.size(), std::min<std::size_t>(scripts.size(), std::size_t(files)));
        if (scripts.back().end != FileScript::End::Hold)
            settle();
        const Phase phase = batch->phase();
        const auto index = batch->index();
        BatchLog log(*batch);
        batch->skipAllSmallFiles();
        QCoreApplication::processEvents();
        QCOMPARE(log.lines, QStringList());
        QCOMPARE(batch->phase(), phase);
        QCOMPARE(batch->index(), index);
        QCOMPARE(batch->skippedCount(), 0);
        QVERIFY(!batch->skipsSmallFiles());
        if (scripts.back().end == FileScript::End::Hold) {
            batch->stop();
            engine.calls.back()->fail(Cancelled{});
            settle();
        }
    }
};

QTEST_GUILESS_MAIN(BatchSmallFiles)
#include "tst_batch_small_files.moc"
