// Whole batches with the real engine on real files: the names of the copies, the sources left
// untouched, the order observers see, and the faults a batch must survive (a full disk, an
// output folder moved away or made read-only). The fault cases mount file systems in a
// private mount namespace of this process and are skipped where that is not allowed.

#include "BatchLog.h"
#include "batch/Batch.h"
#include "tests/support/Corpus.h"
#include "tests/support/FolderContents.h"
#include "tests/support/TestHome.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QTest>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <memory>

using namespace quillmote;

namespace {

// Set once, in main, before any test runs. The three tests that mount something skip themselves
// while it is false; folderMovedAway only renames a folder and runs either way.
bool privateMounts = false;

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike here.
// The callers compare the result with known bytes or with the size the batch recorded for the
// copy.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Mounts a file system of its own at `path` for one test; unmounted at the end.
class Mount {
public:
    // A failed mount does not throw: it only leaves mounted_ false. The test has to check
    // mounted() before going on, or it would run on the ordinary folder underneath.
    Mount(const QString& source, const QString& path, const char* type, unsigned long flags,
          const QByteArray& data)
        : path_(QFile::encodeName(path)) {
        // Empty data is passed as a null pointer, which is how the bind mount in
        // folderMadeReadOnly goes without options.
        mounted_ = ::mount(QFile::encodeName(source).constData(), path_.constData(), type, flags,
                           data.isEmpty() ? nullptr : data.constData()) == 0;
    }
    // A copy would unmount the same path a second time when it is destroyed.
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    ~Mount() {
        // In the tests a Mount is a local, so this runs before cleanup() destroys the batch.
        // MNT_DETACH takes the mount out of the tree even if something in it is still open, where
        // a plain unmount would fail as busy.
        if (mounted_)
            static_cast<void>(::umount2(path_.constData(), MNT_DETACH));
    }
    bool mounted() const { return mounted_; }

private:
    QByteArray path_;
    bool mounted_ = false;
};

}  // namespace

// Each test gets a new home and a new batch from init(). The tests start the batch, wait for
// taskEnded() to finish, then compare three views: the batch's phase and failure, its results, and
// what is really in the output folder.
class BatchFiles : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestHome> home;
    std::unique_ptr<Batch> batch;
    QString out;

    // Puts a corpus file under another name in a folder of the test's home, so that one PDF can
    // serve as several sources. For example, names() turns "a/Report.pdf" into folder "a" and name
    // "Report.pdf".
    QUrl place(const QString& corpusName, const QString& folder, const QString& name) {
        const QString dir = home->folder(folder);
        const QString path = QDir(dir).filePath(name);
        // QFile::copy refuses to overwrite, so a file left at that path has to go first.
        QFile::remove(path);
        if (!QFile::copy(corpus::file(corpusName), path))
            qFatal("cannot copy a corpus file");
        return QUrl::fromLocalFile(path);
    }
    // Runs the batch to its end, skipping files with problems when asked to.
    void runToTheEnd(const QList<QUrl>& files, Quality quality, bool skipProblems) {
        batch->start(files, BatchSettings::of(quality));
        // Each pass waits for one stretch of work, which ends with the batch done or held at a
        // problem. taskEnded() is asked for again at every poll, so after skipFile() the wait
        // follows the new stretch. On a timeout the macro returns from this helper only, and the
        // test goes on to its own checks.
        for (;;) {
            QTRY_VERIFY_WITH_TIMEOUT(batch->taskEnded().isFinished(), 60000);
            // Without skipProblems a problem ends the run too, so a test that expects success must
            // check isFinished() itself, as names() does.
            if (!skipProblems || !batch->phase().isProblem())
                return;
            batch->skipFile();
        }
    }
    // The names in the order of the batch's results, whether or not the files still exist.
    // entries(out) is the check of what is on the disk.
    QStringList copyNames() const {
        QStringList names;
        for (const auto& result : batch->results())
            names << result.url.fileName();
        return names;
    }

private slots:
    // Every batch here runs on files of the corpus.
    void init() {
        QUILLMOTE_SKIP_WITHOUT_CORPUS();
        home = std::make_unique<TestHome>();
        out = home->folder("out");
        // The first function gives the folder's path, the second the name that save failures
        // carry: the tests expect "out" there, not the path. Both are called later, and the first
        // reads the member through this, so the fixture has to outlive the batch.
        batch = std::make_unique<Batch>([this] { return out; }, [] { return QStringLiteral("out"); });
    }
    void cleanup() {
        // The batch goes first, while the home it writes into still exists.
        batch.reset();
        home.reset();
    }

    void sourcesAreNeverTouched() {
        // Only the first and fourth of these give a copy. The others are there because a file that
        // yields none must be left alone as well, which is why the run skips problems.
        const QStringList names{"imagemagick-images.pdf", "002-trivial-libre-office-writer.pdf",
                                "libreoffice-writer-password.pdf", "grayscale-image.pdf", "LICENSE"};
        QList<QUrl> files;
        QList<Untouched> before;
        for (const QString& name : names) {
            // The corpus files themselves are the sources here, not copies made by place(), so the
            // snapshots have to be taken before the batch starts.
            files << QUrl::fromLocalFile(corpus::file(name));
            before << Untouched::of(corpus::file(name));
        }
        runToTheEnd(files, Quality::balanced, true);
        for (qsizetype i = 0; i < names.size(); ++i)
            QVERIFY2(Untouched::of(corpus::file(names[i])) == before[i], qPrintable(names[i]));
        // Results follow the order of the sources, while the folder listing on the next line is
        // sorted by name.
        QCOMPARE(copyNames(), (QStringList{"imagemagick-images-small.pdf", "grayscale-image-small.pdf"}));
        QCOMPARE(entries(out), (QStringList{"grayscale-image-small.pdf", "imagemagick-images-small.pdf"}));
    }

    void names_data() {
        QTest::addColumn<QStringList>("sources");  // "folder/name"
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("copies");
        const QString cjk85 = QString(85, QChar(0x6F22));
        QTest::newRow("same name from three folders")
            << QStringList{"a/Report.pdf", "b/Report.pdf", "c/Report.pdf"} << QStringList()
            << QStringList{"Report-small.pdf", "Report-small (2).pdf", "Report-small (3).pdf"};
        QTest::newRow("a copy from an earlier batch")
            << QStringList{"a/Report.pdf", "b/Report.pdf"} << QStringList{"Report-small.pdf"}
            << QStringList{"Report-small (2).pdf", "Report-small (3).pdf"};
        // Only a last ".pdf", in either case, is dropped before the suffix: "scan.PDF" loses it,
        // "notes" has none to lose, and "Report.final.pdf" keeps its inner dot.
        QTest::newRow("extensions") << QStringList{"a/scan.PDF", "a/notes", "a/Report.final.pdf"}
                                    << QStringList()
                                    << QStringList{"scan-small.pdf", "notes-small.pdf",
                                                   "Report.final-small.pdf"};
        // The character takes 3 bytes in UTF-8, so 85 of them fill 255 bytes. "-small.pdf" needs
        // 10, which leaves room for 81 characters (243 + 10 = 253; 82 would make 256). "-small
        // (2).pdf" needs 14, which leaves room for 80 (240 + 14 = 254; 81 would make 257). The cut
        // must fall between characters, never inside one.
        QTest::newRow("a name of 255 bytes") << QStringList{"a/" + cjk85, "b/" + cjk85} << QStringList()
                                             << QStringList{QString(81, QChar(0x6F22)) + "-small.pdf",
                                                            QString(80, QChar(0x6F22)) + "-small (2).pdf"};
    }
    void names() {
        QFETCH(QStringList, sources);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, copies);
        // The known text shows later that the earlier copy was not overwritten, which its name
        // alone could not.
        for (const QString& name : existing) {
            QFile file(QDir(out).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("from an earlier batch");
        }
        QList<QUrl> files;
        for (const QString& source : sources)
            files << place("imagemagick-images.pdf", source.section('/', 0, 0), source.section('/', 1));
        runToTheEnd(files, Quality::lowSize, false);
        QVERIFY(batch->phase().isFinished());
        QCOMPARE(copyNames(), copies);
        for (const QString& name : existing)
            QCOMPARE(contents(QDir(out).filePath(name)), QByteArray("from an earlier batch"));
        // The whole listing is compared, so a stray file fails the test as well. Sorting puts
        // "Report-small (2).pdf" before "Report-small.pdf", as a space sorts before a dot.
        QStringList expected = existing + copies;
        expected.sort();
        QCOMPARE(entries(out), expected);
    }

    // A name given to a copy of this batch is not given again, even when that copy is gone.
    void namesAreNotReused() {
        const QList<QUrl> files{place("imagemagick-images.pdf", "a", "Report.pdf"),
                                place("imagemagick-images.pdf", "b", "Report.pdf")};
        // By the time the second file needs a name, "Report-small.pdf" is free on the disk again.
        // A batch that looked only at the folder would hand it out twice.
        connect(batch.get(), &Batch::resultsChanged, this,
                [this] { QFile::remove(QDir(out).filePath("Report-small.pdf")); });
        runToTheEnd(files, Quality::lowSize, false);
        QCOMPARE(copyNames(), (QStringList{"Report-small.pdf", "Report-small (2).pdf"}));
    }

    void orderWithTheEngine() {
        const QList<QUrl> files{place("imagemagick-images.pdf", "in", "one.pdf"),
                                place("grayscale-image.pdf", "in", "two.pdf"),
                                place("cmyk-image.pdf", "in", "three.pdf")};
        // Attached before the start, so that the opening "files" and "quality" lines are logged
        // too.
        BatchLog log(*batch);
        runToTheEnd(files, Quality::lowSize, false);
        // Every file: checking, compressing 0/N, any reports in between, N/N, a result, the index.
        QString pattern = "^files 3;quality 0;checking";
        // Each round adds one capture group, the page total of file k, and arg(k) turns "\%1" into
        // a reference to that group. For k = 2 and a file of 3 pages this accepts "compressing
        // 0/3", any reports out of 3, "compressing 3/3", then "results 2;index 2". The total may
        // differ between files but not within one.
        for (int k = 1; k <= 3; ++k)
            pattern += QStringLiteral(
                           ";checking;compressing 0/(\\d+)(?:;compressing \\d+/\\%1)*;compressing \\%1/\\%1;"
                           "results %1;index %1")
                           .arg(k);
        pattern += ";finished$";
        const QString text = log.lines.join(';');
        QVERIFY2(QRegularExpression(pattern).match(text).hasMatch(), qPrintable(text));
    }

    // Stopping while a page renders adds nothing, reports nothing and leaves no temporary file.
    void stopDuringAPage() {
        QList<QUrl> files{QUrl::fromLocalFile(corpus::file("GeoTopo-komprimiert.pdf"))};
        // Stops from inside the batch's own signal, at the first report of compressing. The
        // expected log therefore has 0/117 as its only progress, followed by the reset to no
        // files, no results and idle.
        connect(batch.get(), &Batch::phaseChanged, this, [this] {
            if (batch->phase().isCompressing())
                batch->stop();
        });
        BatchLog log(*batch);
        batch->start(files, BatchSettings::of(Quality::high));
        QTRY_VERIFY_WITH_TIMEOUT(batch->taskEnded().isFinished(), 60000);
        QCOMPARE(log.lines, (QStringList{"files 1", "quality 2", "checking", "checking", "compressing 0/117",
                                         "files 0", "results 0", "index 0", "idle"}));
        QVERIFY(!batch->saveFailure());
        QCOMPARE(entries(out), QStringList());
    }

    void fullDisk() {
        if (!privateMounts)
            QSKIP("needs a private mount namespace (root)");
        // 256 KiB less the 200 KiB of ballast leaves 56 KiB: room for the copy of the first file
        // but not for that of the second.
        const Mount tmpfs("tmpfs", out, "tmpfs", 0, "size=256k");
        QVERIFY(tmpfs.mounted());
        {
            // The block closes the file, so that its bytes have reached the file system before the
            // batch starts.
            QFile ballast(QDir(out).filePath("ballast"));
            QVERIFY(ballast.open(QIODevice::WriteOnly));
            QCOMPARE(ballast.write(QByteArray(200 * 1024, 'b')), 200 * 1024);
        }
        // The sources lie outside the mounted folder and take none of its space.
        const QList<QUrl> files{place("imagemagick-images.pdf", "in", "small.pdf"),
                                place("base64image.pdf", "in", "large.pdf")};
        batch->start(files, BatchSettings::of(Quality::balanced));
        QTRY_VERIFY_WITH_TIMEOUT(batch->taskEnded().isFinished(), 60000);
        QCOMPARE(batch->phase(), Phase::problem(Problem::diskFull("No space left on device")));
        // The batch waits at the second file, with the first one's result kept.
        QCOMPARE(batch->index(), 1);
        QCOMPARE(copyNames(), QStringList{"small-small.pdf"});
        // Kept to show after the retry that the finished copy was neither damaged nor made again.
        const QByteArray first = contents(QDir(out).filePath("small-small.pdf"));
        QCOMPARE(first.size(), batch->results().first().sizes.copy);
        QCOMPARE(temporaryFiles(out), QStringList());

        QVERIFY(QFile::remove(QDir(out).filePath("ballast")));
        // Goes on from the file that failed: the result list grows by one and "small-small.pdf"
        // gets no second copy.
        batch->retry();
        QTRY_VERIFY_WITH_TIMEOUT(batch->taskEnded().isFinished(), 60000);
        QVERIFY(batch->phase().isFinished());
        QCOMPARE(copyNames(), (QStringList{"small-small.pdf", "large-small.pdf"}));
        QCOMPARE(contents(QDir(out).filePath("small-small.pdf")), first);
        QCOMPARE(entries(out), (QStringList{"large-small.pdf", "small-small.pdf"}));
    }

    // A volume without a free inode refuses the temporary file itself: that is a full disk too.
    void noRoomForTheTemporaryFile() {
        if (!privateMounts)
            QSKIP("needs a private mount namespace (root)");
        // The limit is on inodes, with 1 MiB of space left ample, so that creating a file fails
        // rather than writing to it.
        const Mount tmpfs("tmpfs", out, "tmpfs", 0, "size=1m,nr_inodes=4");
        QVERIFY(tmpfs.mounted());
        QStringList ballast;
        // Makes empty files until one is refused, so the test need not know how many inodes the
        // file system uses itself. The inode limit is what ends the loop.
        for (int i = 0;; ++i) {
            QFile file(QDir(out).filePath(QStringLiteral("ballast %1").arg(i)));
            if (!file.open(QIODevice::WriteOnly))
                break;
            ballast << file.fileName();
        }
        // takeLast() below needs at least one file to remove.
        QVERIFY(!ballast.isEmpty());
        const QList<QUrl> files{place("imagemagick-images.pdf", "in", "a.pdf")};
        batch->start(files, BatchSettings::of(Quality::balanced));
        QTRY_VERIFY_WITH_TIMEOUT(batch->taskEnded().isFinished(), 60000);
        QCOMPARE(batch->phase(), Phase::problem(Problem::diskFull("No space left on device")));
        // A full disk holds the batch at a problem that can be retried; it is not recorded as a
        // save failure.
        QVERIFY(!batch->saveFailure());
        QCOMPARE(temporaryFiles(out), QStringList());

        // One inode for the temporary file, which becomes the copy.
        QVERIFY(QFile::remove(ballast.takeLast()));
        batch->retry();
        QTRY_VERIFY_WITH_TIMEOUT(batch->taskEnded().isFinished(), 60000);
        QVERIFY(batch->phase().isFinished());
        QCOMPARE(copyNames(), QStringList{"a-small.pdf"});
    }

    void folderMadeReadOnly() {
        if (!privateMounts)
            QSKIP("needs a private mount namespace (root)");
        // Binding the folder onto itself makes it a mount of its own, which can then be made
        // read-only without touching the file system around it.
        const Mount bind(out, out, nullptr, MS_BIND, {});
        QVERIFY(bind.mounted());
        bool readOnly = false;
        // Between two files: a file open for writing would keep the remount from happening.
        connect(batch.get(), &Batch::indexChanged, this, [&] {
            // MS_BIND along with MS_REMOUNT changes the flags of this mount only. The first change
            // of index comes once a.pdf is done, so its copy is already in place and b.pdf is the
            // first to meet the read-only folder.
            readOnly = ::mount(nullptr, QFile::encodeName(out).constData(), nullptr,
                               MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        });
        const QList<QUrl> files{place("imagemagick-images.pdf", "in", "a.pdf"),
                                place("grayscale-image.pdf", "in", "b.pdf"),
                                place("imagemagick-lzw.pdf", "in", "c.pdf")};
        batch->start(files, BatchSettings::of(Quality::balanced));
        QTRY_VERIFY_WITH_TIMEOUT(batch->taskEnded().isFinished(), 60000);
        QVERIFY(readOnly);
        // The failure names b.pdf although c.pdf comes after it. Unlike a full disk, this does not
        // hold the batch at a problem: it ends as finished, with the one copy made before.
        QCOMPARE(batch->saveFailure(), (SaveFailure{"b.pdf", "out", "Read-only file system"}));
        QVERIFY(batch->phase().isFinished());
        QCOMPARE(copyNames(), QStringList{"a-small.pdf"});
        QCOMPARE(entries(out), QStringList{"a-small.pdf"});
        QCOMPARE(contents(QDir(out).filePath("a-small.pdf")).size(), batch->results().first().sizes.copy);
    }

    // The folder moved away while a file is written: that file fails to save, the copies made
    // before it stay where the folder went.
    void folderMovedAway() {
        const QString moved = home->path("moved");
        bool secondFile = false;
        connect(batch.get(), &Batch::phaseChanged, this, [&] {
            // Compressing is reported several times for a file, and the rename can work only once,
            // since the folder is gone from its old path afterwards. Index 1 is b.pdf, so the copy
            // of a.pdf is complete by then.
            if (batch->index() == 1 && batch->phase().isCompressing() && !secondFile) {
                secondFile = true;
                QVERIFY(QDir().rename(out, moved));
            }
        });
        const QList<QUrl> files{place("imagemagick-images.pdf", "in", "a.pdf"),
                                place("cmyk-image.pdf", "in", "b.pdf")};
        batch->start(files, BatchSettings::of(Quality::balanced));
        QTRY_VERIFY_WITH_TIMEOUT(batch->taskEnded().isFinished(), 60000);
        QVERIFY(secondFile);
        QCOMPARE(batch->saveFailure()->file, "b.pdf");
        QCOMPARE(batch->saveFailure()->folder, "out");
        // The copy was made in the folder under its old path, where it cannot take its name.
        QVERIFY2(batch->saveFailure()->reason.contains("No such file or directory"),
                 qPrintable(batch->saveFailure()->reason));
        QVERIFY(batch->phase().isFinished());
        QCOMPARE(copyNames(), QStringList{"a-small.pdf"});
        // The result was recorded under the old path, so the copy is read where the folder went.
        QCOMPARE(contents(QDir(moved).filePath("a-small.pdf")).size(), batch->results().first().sizes.copy);
        QCOMPARE(entries(moved), QStringList{"a-small.pdf"});
        // The batch must not make the folder anew at its old path in order to save there.
        QVERIFY(!QFile::exists(out));
    }
};

// Written out in place of a QTest main macro because the namespace has to be set up before
// QCoreApplication. Both calls must succeed: without the privilege for them privateMounts stays
// false, and the mounting tests are skipped while the others still run.
int main(int argc, char* argv[]) {
    // Before any thread exists: the namespace is the process's own, and its mounts never
    // reach the rest of the system.
    privateMounts =
        ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    QCoreApplication app(argc, argv);
    BatchFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_batch_files.moc"
