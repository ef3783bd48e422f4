// That a copy is on the disk before it is reported ready: its data before it takes its name,
// its name before it is reported. This test defines fsync and renameat2 itself, so that the
// batch linked into it calls these instead of the C library's: they note each call made in
// the output folder, fail when told to, and otherwise do what the system calls do.

#include "batch/Batch.h"
#include "tests/support/FolderContents.h"
#include "tests/support/ScriptedEngine.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

using namespace quillmote;

namespace {

std::mutex callsMutex;
QString watched;
QStringList calls;
// The errno that fsync of a file (or of the watched folder) fails with; 0 for none.
int fileSyncError = 0;
int folderSyncError = 0;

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

// The batch's temporary files all look alike; the calls name them by what they are.
QString shown(const QString& name) {
    return name.startsWith(QStringLiteral(".Quillmote-partial-")) ? QStringLiteral("temporary") : name;
}

}  // namespace

extern "C" int fsync(int fd) {
    int error = 0;
    {
        const std::lock_guard lock(callsMutex);
        const QString name = watchedName(pathOf(fd));
        if (!name.isEmpty()) {
            calls << QStringLiteral("fsync ") + shown(name);
            error = name == QStringLiteral(".") ? folderSyncError : fileSyncError;
        }
    }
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
            calls
                << QStringLiteral("rename %1 to %2").arg(shown(fromName), watchedName(QFile::decodeName(to)));
    }
    return static_cast<int>(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, flags));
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
        fileSyncError = fileError;
        folderSyncError = folderError;
    }
    QStringList takeCalls() {
        const std::lock_guard lock(callsMutex);
        watched.clear();
        return std::exchange(calls, {});
    }

private slots:
    void init() {
        home = std::make_unique<TestHome>();
        out = home->folder("out");
        engine = ScriptedEngine{};
        batch = std::make_unique<Batch>([this] { return out; }, engine.engine());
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
        const QStringList all{"fsync temporary", "rename temporary to a-small.pdf", "fsync ."};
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
        batch->start({source("a.pdf")}, Quality::balanced);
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
};

QTEST_GUILESS_MAIN(BatchDurability)
#include "tst_batch_durability.moc"
