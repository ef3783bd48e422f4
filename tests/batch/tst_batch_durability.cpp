// That a copy is on the disk before it is reported ready: its data before it takes its name,
// its name before it is reported; and that none of this waits on the main thread. This test
// defines flock, fsync, renameat2 and unlinkat itself, so that the batch linked into it calls these
// instead of the C library's: they note each call made in the output folder and the thread
// it came from, fail when told to, and otherwise do what the system calls do.

#include "batch/Batch.h"
#include "tests/support/FolderContents.h"
#include "tests/support/ScriptedEngine.h"
#include "tests/support/TestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

using namespace quillmote;

Q_DECLARE_METATYPE(FileScript::End)

namespace {

std::mutex callsMutex;
QString watched;
QStringList calls;
// Each call, the temporary file's lock and removal included, after the thread that made it.
QStringList callThreads;
// The errno that fsync of a file (or of the watched folder) fails with; 0 for none.
int fileSyncError = 0;
int folderSyncError = 0;
// What runs inside the call of that name, on the thread that makes it.
QString pausedAt;
std::function<void()> duringPause;

QString pathOf(int fd) {
    return QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
}

// The path relative to the watched folder, or nothing when it is outside of it.
QString watchedName(const QString& path) {
    if (watched.isEmpty())
        return {};
    if (path == watched)
        return QStringLiteral(".");
    if (path.startsWith(watched + u'/'))
        return path.mid(watched.size() + 1);
    return {};
}

// The batch's temporary files all look alike, named or not ("#INODE (deleted)" in /proc);
// the calls name them by what they are.
QString shown(const QString& name) {
    static const QRegularExpression anonymous(QStringLiteral("^#[0-9]+ \\(deleted\\)$"));
    return name.startsWith(QStringLiteral(".Quillmote-partial-")) || anonymous.match(name).hasMatch()
               ? QStringLiteral("temporary")
               : name;
}

// The path a linkat names, through /proc for a descriptor's file.
QString linkedPath(int folder, const char* path, int flags) {
    const QString given = QFile::decodeName(path);
    if (flags & AT_EMPTY_PATH)
        return pathOf(folder);
    if (given.startsWith(QStringLiteral("/proc/self/fd/")))
        return pathOf(given.mid(14).toInt());
    return given;
}

QString currentThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread() ? QStringLiteral("main: ")
                                                                              : QStringLiteral("worker: ");
}

// Notes the call, with callsMutex held, and returns what is to run inside it.
std::function<void()> note(const QString& call) {
    calls << call;
    callThreads << currentThread() + call;
    return call == pausedAt ? duringPause : nullptr;
}

}  // namespace

extern "C" int flock(int fd, int operation) {
    {
        const std::lock_guard lock(callsMutex);
        const QString name = watchedName(pathOf(fd));
        if (!name.isEmpty())
            callThreads << currentThread() + QStringLiteral("flock ") + shown(name);
    }
    return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

extern "C" int unlinkat(int folder, const char* path, int flags) {
    {
        const std::lock_guard lock(callsMutex);
        const QString name = watchedName(pathOf(folder) + u'/' + QFile::decodeName(path));
        if (!name.isEmpty())
            callThreads << currentThread() + QStringLiteral("remove ") + shown(name);
    }
    return static_cast<int>(::syscall(SYS_unlinkat, folder, path, flags));
}

extern "C" int fsync(int fd) {
    int error = 0;
    std::function<void()> during;
    {
        const std::lock_guard lock(callsMutex);
        const QString name = watchedName(pathOf(fd));
        if (!name.isEmpty()) {
            during = note(QStringLiteral("fsync ") + shown(name));
            error = name == QStringLiteral(".") ? folderSyncError : fileSyncError;
        }
    }
    if (during)
        during();
    if (error != 0) {
        errno = error;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned int flags) noexcept {
    {
        const std::lock_guard lock(callsMutex);
        const QString fromName = watchedName(QFile::decodeName(from));
        if (!fromName.isEmpty())
            note(QStringLiteral("rename %1 to %2").arg(shown(fromName), watchedName(QFile::decodeName(to))));
    }
    return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept {
    {
        const std::lock_guard lock(callsMutex);
        const QString fromName = watchedName(linkedPath(fromFolder, from, flags));
        if (!fromName.isEmpty())
            note(QStringLiteral("link %1 to %2").arg(shown(fromName), watchedName(QFile::decodeName(to))));
    }
    return static_cast<int>(::syscall(SYS_linkat, fromFolder, from, toFolder, to, flags));
}

class BatchDurability : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestHome> home;
    QString out;
    ScriptedEngine engine;
    std::unique_ptr<Batch> batch;

    QUrl source(const QString& name) {
        QFile file(QDir(home->folder("in")).filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write a source file");
        file.write(QByteArray(1000, 's'));
        return QUrl::fromLocalFile(file.fileName());
    }
    void watch(const QString& folder, int fileError, int folderError) {
        const std::lock_guard lock(callsMutex);
        watched = folder;
        calls.clear();
        callThreads.clear();
        fileSyncError = fileError;
        folderSyncError = folderError;
    }
    // Stops the batch from inside the call of that name, while the call waits.
    void stopDuring(const QString& call) {
        const std::lock_guard lock(callsMutex);
        pausedAt = call;
        duringPause = [target = batch.get()] {
            // Called on the main thread, which would then wait for itself, the stop runs at once.
            const bool fromWorker = QThread::currentThread() != target->thread();
            QMetaObject::invokeMethod(
                target, [target] { target->stop(); },
                fromWorker ? Qt::BlockingQueuedConnection : Qt::DirectConnection);
        };
    }
    QStringList takeCalls() {
        const std::lock_guard lock(callsMutex);
        watched.clear();
        callThreads.clear();
        pausedAt.clear();
        duringPause = nullptr;
        return std::exchange(calls, {});
    }
    QStringList takeCallThreads() {
        const std::lock_guard lock(callsMutex);
        return std::exchange(callThreads, {});
    }

private slots:
    void init() {
        home = std::make_unique<TestHome>();
        out = home->folder("out");
        engine = ScriptedEngine{};
        batch = std::make_unique<Batch>([this] { return out; }, [] { return QStringLiteral("out"); },
                                        engine.engine());
    }
    void cleanup() {
        takeCalls();
        batch.reset();
        home.reset();
    }

    void flushes_data() {
        QTest::addColumn<int>("fileError");
        QTest::addColumn<int>("folderError");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("left");
        const QStringList all{"fsync temporary", "link temporary to a-small.pdf", "fsync ."};
        QTest::newRow("file and folder flushed") << 0 << 0 << all << QStringList{"a-small.pdf"};
        QTest::newRow("the file cannot be flushed") << EIO << 0 << all.mid(0, 1) << QStringList();
        QTest::newRow("the folder cannot be flushed") << 0 << EIO << all << QStringList();
    }
    void flushes() {
        QFETCH(int, fileError);
        QFETCH(int, folderError);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, left);
        watch(out, fileError, folderError);
        batch->start({source("a.pdf")}, BatchSettings::of(Quality::balanced));
        QTRY_VERIFY(batch->taskEnded().isFinished());
        QCOMPARE(takeCalls(), expected);
        QCOMPARE(entries(out), left);
        if (left.isEmpty()) {
            QCOMPARE(batch->resultCount(), 0);
            QCOMPARE(batch->saveFailure(), (SaveFailure{"a.pdf", "out", qt_error_string(EIO)}));
        } else {
            QCOMPARE(batch->resultCount(), 1);
            QVERIFY(!batch->hasSaveFailure());
        }
    }

    // Reading the copy back, flushing it and giving it its name wait on the disk, and so do
    // reading the source and making the temporary file before the engine starts (one without
    // a name is gone with its descriptors): none of it may hold up the window.
    void settlesOffTheMainThread_data() {
        QTest::addColumn<FileScript::End>("end");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("a copy kept") << FileScript::End::Copy
                                     << QStringList{"worker: flock temporary", "worker: fsync temporary",
                                                    "worker: link temporary to a-small.pdf",
                                                    "worker: fsync ."};
        QTest::newRow("a copy discarded")
            << FileScript::End::Larger << QStringList{"worker: flock temporary"};
    }
    void settlesOffTheMainThread() {
        QFETCH(FileScript::End, end);
        QFETCH(QStringList, expected);
        engine.scripts = {FileScript{.end = end}};
        watch(out, 0, 0);
        batch->start({source("a.pdf")}, BatchSettings::of(Quality::balanced));
        QTRY_VERIFY(batch->taskEnded().isFinished());
        QCOMPARE(takeCallThreads(), expected);
        const std::vector<QThread*> counted = engine.countPagesThreads.threads();
        QCOMPARE(counted.size(), 1u);
        QVERIFY(counted[0] != QCoreApplication::instance()->thread());
    }

    // A stop that comes while the copy is being settled leaves no copy, also when it comes
    // after the copy has taken its name, and no temporary file.
    void stopWhileSettling_data() {
        QTest::addColumn<QString>("stopAt");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{"fsync temporary", "link temporary to a-small.pdf", "fsync ."};
        QTest::newRow("while the copy is flushed") << "fsync temporary" << all.mid(0, 1);
        QTest::newRow("while its name is flushed") << "fsync ." << all;
    }
    void stopWhileSettling() {
        QFETCH(QString, stopAt);
        QFETCH(QStringList, expected);
        watch(out, 0, 0);
        stopDuring(stopAt);
        batch->start({source("a.pdf")}, BatchSettings::of(Quality::balanced));
        QTRY_VERIFY(batch->taskEnded().isFinished());
        QCOMPARE(takeCalls(), expected);
        QCOMPARE(entries(out), QStringList());
        QCOMPARE(batch->resultCount(), 0);
        QVERIFY(!batch->hasSaveFailure());
        QVERIFY(batch->phase().isIdle());
    }
};

QTEST_GUILESS_MAIN(BatchDurability)
#include "tst_batch_durability.moc"
