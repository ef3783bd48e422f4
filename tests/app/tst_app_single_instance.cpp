// One Quillmote per user: a second launch reaches the first and gives way; a socket left by
// a process that died does not keep a new one from starting; files handed over join the
// first one's batch at work.

#include "app/quillmote/LaunchFiles.h"
#include "app/quillmote/SingleInstance.h"
#include "core/LocalPath.h"
#include "tests/support/ShellBatch.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

using namespace quillmote;

namespace {

// A socket file that nobody listens on any more, as a crashed process leaves it.
bool leaveDeadSocket(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zeroed address and the one byte held back keep the name NUL-terminated. A longer path is
    // cut, so the socket file gets another name and the exists check below makes the function
    // return false.
    std::memcpy(address.sun_path, name.constData(),
                std::min<std::size_t>(name.size(), sizeof address.sun_path - 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) {
        return false;
    }
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // Closing a bound UNIX socket leaves its file on disk, and listen was never called on it.
    // close stands first in the chain so that the descriptor is released even when bind failed.
    return ::close(fd) == 0 && bound && QFile::exists(path);
}

}  // namespace

class AppSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void aSecondLaunchAsksTheFirstToShowItsWindow() {
        QTemporaryDir runtime;
        const QString socket = runtime.filePath("quillmote.socket");
        SingleInstance first(socket);
        QSignalSpy shown(&first, &SingleInstance::activationRequested);
        QVERIFY(first.claim());

        SingleInstance second(socket);
        QVERIFY(!second.claim());
        // wait() counts only an emission that arrives while it runs the event loop, so the request
        // must not have been delivered inside second.claim() already.
        QVERIFY(shown.wait());
        QCOMPARE(shown.count(), 1);

        SingleInstance third(socket);
        QVERIFY(!third.claim());
        // qWaitFor tests its condition before it waits, so an early arrival passes too. The count
        // of 2 shows that the first instance goes on listening after it has served one launch.
        QVERIFY(QTest::qWaitFor([&] { return shown.count() == 2; }));
    }

    void aSecondLaunchHandsOverItsFiles() {
        QTemporaryDir runtime;
        const QString socket = runtime.filePath("quillmote.socket");
        SingleInstance first(socket);
        QSignalSpy shown(&first, &SingleInstance::activationRequested);
        QSignalSpy opened(&first, &SingleInstance::filesRequested);
        QVERIFY(first.claim());

        // The last name is not UTF-8: only its bytes, percent-encoded, name the file.
        const QList<QUrl> files{QUrl::fromLocalFile("/docs/My Report.pdf"), QUrl::fromLocalFile("/a b/ü.pdf"),
                                QUrl::fromLocalFile("/docs/line\nbreak.pdf"),
                                QUrl::fromEncoded("file:///docs/caf%E9%20%FF.pdf")};
        SingleInstance second(socket);
        QVERIFY(!second.claim(files));
        QVERIFY(opened.wait());
        QCOMPARE(opened.count(), 1);
        const auto received = opened.constFirst().constFirst().value<QList<QUrl>>();
        QCOMPARE(received, files);
        // Equal URLs do not yet prove the bytes: %E9 must come back as 0xE9, %20 as a space and
        // %FF as 0xFF.
        QCOMPARE(localPathOf(received.last()), QByteArray("/docs/caf\xe9 \xff.pdf"));
        QCOMPARE(shown.count(), 1);

        // A launch without files opens nothing.
        SingleInstance third(socket);
        QVERIFY(!third.claim());
        QVERIFY(QTest::qWaitFor([&] { return shown.count() == 2; }));
        // Checked only after the third launch's activation has arrived; any earlier, an unchanged
        // count could just mean that its message was still on the way.
        QCOMPARE(opened.count(), 1);
    }

    // As the program connects them: the files a later launch hands over go where a drop of
    // them would, here to the end of the batch at work.
    void handedOverFilesJoinTheBatchAtWork() {
        QTemporaryDir runtime;
        const QString socket = runtime.filePath("quillmote.socket");
        ShellBatch shell;
        shell.engine.scripts = {FileScript{.end = FileScript::End::Hold}, FileScript{}};
        LaunchFiles launch(shell.batch());
        SingleInstance first(socket);
        connect(&first, &SingleInstance::filesRequested, &launch, &LaunchFiles::open);
        QVERIFY(first.claim());
        const QUrl a = shell.source("a.pdf");
        launch.open({a});
        QVERIFY(QTest::qWaitFor([&] { return shell.engine.calls.size() == 1; }));

        const QUrl b = shell.source("b.pdf");
        SingleInstance second(socket);
        QVERIFY(!second.claim({b}));
        QVERIFY(QTest::qWaitFor([&] { return shell.batch().files().size() == 2; }));
        QCOMPARE(shell.batch().files(), (QList<QUrl>{a, b}));
        QVERIFY(launch.refusal().isEmpty());

        shell.engine.calls.front()->writeCopy(1, 100);
        shell.engine.calls.front()->finish(1);
        QVERIFY(QTest::qWaitFor([&] { return shell.batch().phase().isFinished(); }));
        QCOMPARE(shell.batch().resultCount(), 2);
    }

    void aLeftoverSocketIsTakenOver_data() {
        QTest::addColumn<bool>("plainFile");
        QTest::newRow("socket of a dead process") << false;
        QTest::newRow("plain file in its place") << true;
    }

    void aLeftoverSocketIsTakenOver() {
        QFETCH(bool, plainFile);
        QTemporaryDir runtime;
        const QString socket = runtime.filePath("quillmote.socket");
        if (plainFile) {
            QFile file(socket);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(leaveDeadSocket(socket));
        }
        SingleInstance next(socket);
        QVERIFY(next.claim());
        SingleInstance later(socket);
        // A refused later launch proves that next really listens at the path, and did not merely
        // return true.
        QVERIFY(!later.claim());
    }

    void theDefaultSocketLivesInTheRuntimeFolder() {
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The variable stays set after this test has deleted its folder; the other tests are
        // unaffected because they pass their socket path themselves.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        QCOMPARE(SingleInstance::defaultSocketPath(), runtime.filePath("quillmote.socket"));
    }
};

QTEST_GUILESS_MAIN(AppSingleInstance)
#include "tst_app_single_instance.moc"
