// The desktop notice of a batch that ends while the main window is hidden or in the
// background: what it says for each way a batch ends, and how it reaches the notification
// server. The server is a stand-in registered by the test on the private session bus of the
// test run.

#include "app/quillmote/BatchNotices.h"
#include "app/quillmote/DesktopNotifications.h"
#include "app/quillmote/SessionLifetime.h"
#include "tests/support/ShellBatch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace quillmote;

Q_DECLARE_METATYPE(quillmote::BatchEnd)
Q_DECLARE_METATYPE(std::optional<quillmote::Notice>)
Q_DECLARE_METATYPE(FileScript)

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

const SaveFailure unsaved{QStringLiteral("Report.pdf"), QStringLiteral("Smaller"), QStringLiteral("EACCES")};
const QString unsavedMessage = QStringLiteral(
    "\u201cReport.pdf\u201d couldn\u2019t be saved to \u201cSmaller\u201d. Choose another folder in "
    "Settings, then try again.");

FileScript failureScript(Compressor::Failure::Kind kind) {
    return FileScript{.end = FileScript::End::Failure, .failure = {kind, QStringLiteral("scripted")}};
}
FileScript unwritableScript() {
    return FileScript{.end = FileScript::End::FailedWrite,
                      .fileError = FileError::of(FileError::Code::NoPermission)};
}

}  // namespace

// The fields stand in the order of Notify()'s parameters, because Notify() fills the struct by
// position. The two have to change together.
struct NotifyCall {
    QString appName;
    uint replacesId;
    QString icon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int timeout;
};

// The slots and signals carry the D-Bus member names and are exported as they are, so renaming one
// or changing its parameters changes what a client can call. Notices and closings are recorded for
// the tests to read, and nothing is displayed.
class StandInNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    QList<NotifyCall> calls;
    QList<uint> closed;
    // No "body-markup" here, so a notice body is expected as plain text unless a test adds it.
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
        calls.append({appName, replacesId, icon, summary, body, actions, hints, timeout});
        // A replacement keeps its id. A new notice gets 40 plus the number of calls, counted after
        // the append: the first gets 41, and a new one at the third call gets 43. None is 0, which
        // as replacesId means a new notice.
        return replacesId != 0 ? replacesId : static_cast<uint>(40 + calls.size());
    }
    QStringList GetCapabilities() { return capabilities; }
    void CloseNotification(uint id) { closed.append(id); }
    QString GetServerInformation() { return QStringLiteral("stand-in"); }

signals:
    void ActionInvoked(uint id, const QString& action);
    void NotificationClosed(uint id, uint reason);
};

// The stand-in server on a connection of its own, as long as this lives.
class StandInOnBus {
public:
    // A named connection apart from QDBusConnection::sessionBus() makes the messages cross the bus
    // like those of another program. The object is registered before the name, so whoever sees the
    // name can already reach the object. The server isn't owned here and must outlive this.
    explicit StandInOnBus(StandInNotificationServer& server)
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "stand-in")) {
        registered =
            bus_.registerObject(path, &server,
                                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
            bus_.registerService(service);
    }
    // Gives up the name first, so no client finds it without the object behind it. Dropping the
    // named connection lets the next test open a fresh one under the same name, as connectToBus()
    // would otherwise return the existing one.
    ~StandInOnBus() {
        bus_.unregisterService(service);
        bus_.unregisterObject(path);
        QDBusConnection::disconnectFromBus("stand-in");
    }

    bool registered = false;

private:
    QDBusConnection bus_;
};

class AppNotices : public QObject {
    Q_OBJECT

private:
    // Returns once every signal and reply the stand-in sent so far has been handled on `bus`:
    // the bus keeps the order of one sender's messages, and this reply comes after them.
    static void roundTrip(const QDBusConnection& bus) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service, path, service, QStringLiteral("GetServerInformation"));
        // Asynchronous, because the server may live in this very thread and could not answer while
        // a blocking call held it up.
        QDBusPendingCallWatcher watcher(bus.asyncCall(call));
        // Its signal, not its state: the state is set before the messages ahead of it are
        // handled.
        QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
        QTRY_COMPARE(finished.size(), 1);
    }

private slots:
    void notice_data() {
        QTest::addColumn<BatchEnd>("end");
        QTest::addColumn<bool>("windowActive");
        QTest::addColumn<bool>("programStays");
        QTest::addColumn<std::optional<Notice>>("notice");
        // The saving is the sum over both copies: 600,000 plus 500,000 bytes, told as 1.1 MB. The
        // units are decimal; in steps of 1024 it would round to 1.0.
        const BatchEnd twoCopies = BatchFinished{{{1'000'000, 400'000}, {600'000, 100'000}}};
        const BatchEnd locked = BatchStopped{Problem::locked(), QStringLiteral("Tax & Co.pdf")};
        QTest::newRow("finished, window active") << twoCopies << true << true << std::optional<Notice>();
        QTest::newRow("problem, window active") << locked << true << true << std::optional<Notice>();
        // The conversion matters: QTest checks the type of each value against that of its column,
        // and a bare SaveFailure isn't a BatchEnd.
        QTest::newRow("save failure, window active")
            << BatchEnd(unsaved) << true << true << std::optional<Notice>();
        QTest::newRow("finished, the bytes saved in all")
            << twoCopies << false << true
            << std::optional<Notice>({QStringLiteral("2 PDFs ready"), QStringLiteral("1.1 MB saved")});
        QTest::newRow("finished, one copy")
            << BatchEnd(BatchFinished{{{5000, 2000}}}) << false << true
            << std::optional<Notice>({QStringLiteral("1 PDF ready"), QStringLiteral("3 KB saved")});
        // No copies, and the number of skipped files in the second field. With nothing ready to
        // announce, the title is the program's name and the body gives the reason.
        QTest::newRow("finished, every file skipped")
            << BatchEnd(BatchFinished{{}, 3}) << false << true
            << std::optional<Notice>(
                   {QStringLiteral("Quillmote"), QStringLiteral("3 files were already smaller")});
        QTest::newRow("finished, one file skipped")
            << BatchEnd(BatchFinished{{}, 1}) << false << true
            << std::optional<Notice>(
                   {QStringLiteral("Quillmote"), QStringLiteral("1 file was already smaller")});
        QTest::newRow("problem: its title, the file and the advice")
            << locked << false << true
            << std::optional<Notice>({QStringLiteral("Password required"),
                                      QStringLiteral("Tax & Co.pdf\nChoose an unlocked copy")});
        QTest::newRow("save failure")
            << BatchEnd(unsaved) << false << true
            << std::optional<Notice>({QStringLiteral("Couldn\u2019t Save PDF"), unsavedMessage});
        QTest::newRow("finished, the program quits with it: nothing to show")
            << twoCopies << false << false
            << std::optional<Notice>({QStringLiteral("2 PDFs ready"), QStringLiteral("1.1 MB saved"), false});
    }
    void notice() {
        QFETCH(BatchEnd, end);
        QFETCH(bool, windowActive);
        QFETCH(bool, programStays);
        QFETCH(std::optional<Notice>, notice);
        QCOMPARE(noticeFor(end, windowActive, programStays), notice);
    }

    // What the batch itself leads to, told once however it ends.
    void endOfARealBatch_data() {
        QTest::addColumn<std::vector<FileScript>>("scripts");
        QTest::addColumn<bool>("folderFails");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("body");
        // Two empty scripts each make a copy that saves 900 bytes, the amount the server test
        // below sees for one file; 1800 bytes are told as 2 KB.
        QTest::newRow("finished") << std::vector<FileScript>{{}, {}} << false << "2 PDFs ready"
                                  << "2 KB saved";
        QTest::newRow("stopped at the second file")
            << std::vector<FileScript>{{}, failureScript(Compressor::Failure::Kind::Locked)} << false
            << "Password required"
            << "b.pdf\nChoose an unlocked copy";
        QTest::newRow("copy not saved, the batch stops with it")
            << std::vector<FileScript>{{}, unwritableScript()} << false << "Couldn\u2019t Save PDF"
            << "\u201cb.pdf\u201d couldn\u2019t be saved to \u201cout\u201d. Choose another folder in "
               "Settings, then try again.";
        QTest::newRow("output folder not opened")
            << std::vector<FileScript>{} << true << "Couldn\u2019t Save PDF"
            << "\u201ca.pdf\u201d couldn\u2019t be saved to "
               "\u201cDownloads\u201d. Choose another folder in "
               "Settings, then try again.";
    }
    void endOfARealBatch() {
        QFETCH(std::vector<FileScript>, scripts);
        QFETCH(bool, folderFails);
        QFETCH(QString, summary);
        QFETCH(QString, body);
        ShellBatch shell;
        shell.engine.scripts = scripts;
        shell.failToOpenFolder = folderFails;
        // The two callbacks say whether the window is active and whether the program stays. The
        // first is false, or nothing would be noticed; the second is true, which leaves Show on
        // offer.
        BatchNotices notices(
            shell.batch(), [] { return false; }, [] { return true; });
        QSignalSpy noticed(&notices, &BatchNotices::noticed);

        shell.batch().start({shell.source(QStringLiteral("a.pdf")), shell.source(QStringLiteral("b.pdf"))},
                            BatchSettings::of(Quality::balanced));
        // A stop at a problem and a finish both count as the end, so the wait is for any phase in
        // which the batch isn't working.
        QTRY_VERIFY(!shell.batch().phase().isChecking() && !shell.batch().phase().isCompressing());
        QCOMPARE(noticed.size(), 1);
        QCOMPARE(noticed.first().first().value<Notice>(), (Notice{summary, body}));
    }

    // Every file "Original is smaller", the later ones skipped without asking: after the
    // problem's notice, the end's says that no copy was made, and why.
    void endOfABatchThatSkippedEveryFile() {
        ShellBatch shell;
        const FileScript larger{.end = FileScript::End::Larger};
        shell.engine.scripts = {larger, larger, larger};
        BatchNotices notices(
            shell.batch(), [] { return false; }, [] { return true; });
        QSignalSpy noticed(&notices, &BatchNotices::noticed);

        shell.batch().start({shell.source(QStringLiteral("a.pdf")), shell.source(QStringLiteral("b.pdf")),
                             shell.source(QStringLiteral("c.pdf"))},
                            BatchSettings::of(Quality::balanced));
        QTRY_VERIFY(shell.batch().phase().isProblem());
        QCOMPARE(noticed.size(), 1);
        // The first larger file stopped the batch to ask, which gave the first notice. This call
        // passes over that file and the two later ones, so the second notice counts 3 files and
        // none comes in between.
        shell.batch().skipAllSmallFiles();
        QTRY_VERIFY(shell.batch().phase().isFinished());
        QCOMPARE(noticed.size(), 2);
        QCOMPARE(noticed.last().first().value<Notice>(),
                 (Notice{QStringLiteral("Quillmote"), QStringLiteral("3 files were already smaller")}));
    }

    // The window callback is true here, unlike in the tests above. Waiting for the finished phase
    // first shows that the batch did end, so a count of zero isn't just a batch still at work.
    void nothingWhileTheWindowIsActive() {
        ShellBatch shell;
        BatchNotices notices(
            shell.batch(), [] { return true; }, [] { return true; });
        QSignalSpy noticed(&notices, &BatchNotices::noticed);
        shell.batch().start({shell.source(QStringLiteral("a.pdf"))}, BatchSettings::of(Quality::balanced));
        QTRY_VERIFY(shell.batch().phase().isFinished());
        QCOMPARE(noticed.size(), 0);
    }

    void notifiesTheServerAndBringsTheWindowBack() {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (the suite runs under dbus-run-session)");
        StandInNotificationServer server;
        StandInOnBus standIn(server);
        QVERIFY(standIn.registered);

        ShellBatch shell;
        // The scripts are taken in order across batches: a.pdf gets the first, c.pdf the second
        // and d.pdf the failing third. None is left for e.pdf, which needs only to lead to a
        // notice.
        shell.engine.scripts = {{}, {}, failureScript(Compressor::Failure::Kind::NotPDF)};
        BatchNotices notices(
            shell.batch(), [] { return false; }, [] { return true; });
        DesktopNotifications notifications(QStringLiteral("org.example.Quillmote"));
        connect(&notices, &BatchNotices::noticed, &notifications, &DesktopNotifications::show);
        QSignalSpy activated(&notifications, &DesktopNotifications::activated);

        shell.batch().start({shell.source(QStringLiteral("a.pdf"))}, BatchSettings::of(Quality::balanced));
        QTRY_COMPARE(server.calls.size(), 1);
        const NotifyCall first = server.calls.first();
        QCOMPARE(first.appName, "Quillmote");
        QCOMPARE(first.replacesId, 0u);
        QCOMPARE(first.icon, "org.example.Quillmote");
        QCOMPARE(first.summary, "1 PDF ready");
        QCOMPARE(first.body, "900 bytes saved");
        // Actions come in pairs of key and label. "default" is the key for a click on the notice
        // itself, "show" that of a button.
        QCOMPARE(first.actions, (QStringList{"default", "Show", "show", "Show"}));
        QCOMPARE(first.hints.value("desktop-entry"), QVariant("org.example.Quillmote"));
        QCOMPARE(first.timeout, -1);

        // Another notice's action, and one of ours the window has nothing to do with, are not
        // for the window; the signals arrive in order, so the count shows which one counted.
        emit server.ActionInvoked(7, "show");
        emit server.ActionInvoked(41, "dismiss");
        emit server.ActionInvoked(41, "show");
        QTRY_COMPARE(activated.size(), 1);
        emit server.ActionInvoked(41, "default");
        QTRY_COMPARE(activated.size(), 2);

        // A notice still on screen gives way to the next.
        shell.batch().clear();
        shell.batch().start({shell.source(QStringLiteral("c.pdf")), shell.source(QStringLiteral("d.pdf"))},
                            BatchSettings::of(Quality::balanced));
        QTRY_COMPARE(server.calls.size(), 2);
        // clear() hasn't dropped the id: the notice of the first batch is replaced, and keeps 41.
        // c.pdf was copied without a notice of its own, as the batch went on.
        QCOMPARE(server.calls[1].replacesId, 41u);
        QCOMPARE(server.calls[1].summary, "Not a PDF");
        QCOMPARE(server.calls[1].body, "d.pdf\nSelect a PDF document");

        // Once it is closed, the next is a notice of its own.
        emit server.NotificationClosed(41, 2);
        // Without this wait, the next notice could go out before the closing is handled and would
        // still carry 41.
        roundTrip(QDBusConnection::sessionBus());
        shell.batch().clear();
        shell.batch().start({shell.source(QStringLiteral("e.pdf"))}, BatchSettings::of(Quality::balanced));
        QTRY_COMPARE(server.calls.size(), 3);
        QCOMPARE(server.calls[2].replacesId, 0u);
    }

    // The window closed while the batch works: the program quits once the batch finishes, so
    // that notice offers nothing to click; a problem brings the window back, and its notice
    // offers to show it.
    void aBatchEndingBehindAClosedWindowOffersShowOnlyIfTheProgramStays_data() {
        QTest::addColumn<FileScript>("script");
        QTest::addColumn<bool>("offersShow");
        QTest::newRow("finished") << FileScript{} << false;
        QTest::newRow("stopped at a problem") << failureScript(Compressor::Failure::Kind::Locked) << true;
    }
    // The held first file keeps the batch at work until the window is closed; b.pdf then decides
    // how the batch ends. staysRunning() is asked through the callback, after the closing, so its
    // answer depends on that end.
    void aBatchEndingBehindAClosedWindowOffersShowOnlyIfTheProgramStays() {
        QFETCH(FileScript, script);
        QFETCH(bool, offersShow);
        ShellBatch shell;
        shell.engine.scripts = {FileScript{.end = FileScript::End::Hold}, script};
        SessionLifetime lifetime(
            shell.batch(), [] {}, [] {});
        BatchNotices notices(
            shell.batch(), [] { return false; }, [&lifetime] { return lifetime.staysRunning(); });
        QSignalSpy noticed(&notices, &BatchNotices::noticed);
        shell.batch().start({shell.source(QStringLiteral("a.pdf")), shell.source(QStringLiteral("b.pdf"))},
                            BatchSettings::of(Quality::balanced));
        QTRY_COMPARE(shell.engine.calls.size(), std::size_t(1));
        lifetime.windowClosed();
        shell.engine.calls.front()->writeCopy(1, 100);
        shell.engine.calls.front()->finish(1);
        QTRY_COMPARE(noticed.size(), 1);
        QCOMPARE(noticed.first().first().value<Notice>().offersShow, offersShow);
    }

    // Without "Show", the server is offered no action; a notice that offered one is taken back
    // as the program quits, one that did not stays, as all it does is tell.
    void aNoticeOffersShowOnlyWhileTheProgramCanAnswer() {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (the suite runs under dbus-run-session)");
        // The withdrawal waits for the server's answer, so the server answers from a thread
        // of its own.
        QThread serverThread;
        StandInNotificationServer server;
        // Moved before it is registered on the bus, so the slots run in the server's thread from
        // the first call.
        server.moveToThread(&serverThread);
        serverThread.start();
        const auto stopServer = qScopeGuard([&serverThread] {
            serverThread.quit();
            serverThread.wait();
        });
        StandInOnBus standIn(server);
        QVERIFY(standIn.registered);
        // What the server holds, read in its thread.
        const auto onServer = [&server](auto read) {
            QMetaObject::invokeMethod(
                &server, [&server, &read] { read(server); }, Qt::BlockingQueuedConnection);
        };
        const auto calls = [&onServer] {
            QList<NotifyCall> calls;
            onServer([&calls](const StandInNotificationServer& server) { calls = server.calls; });
            return calls;
        };
        const auto closed = [&onServer] {
            QList<uint> closed;
            onServer([&closed](const StandInNotificationServer& server) { closed = server.closed; });
            return closed;
        };
        DesktopNotifications notifications(QStringLiteral("quillmote"));

        notifications.show({QStringLiteral("1 PDF ready"), QStringLiteral("3 KB saved"), true});
        QTRY_COMPARE(calls().size(), 1);
        // That the call is recorded doesn't mean its reply has arrived. This waits for the reply,
        // which carries the id 41 that withdraw() needs.
        roundTrip(QDBusConnection::sessionBus());
        QCOMPARE(calls()[0].actions, (QStringList{"default", "Show", "show", "Show"}));
        notifications.withdraw();
        QCOMPARE(closed(), QList<uint>{41});

        notifications.show({QStringLiteral("2 PDFs ready"), QStringLiteral("5 KB saved"), false});
        QTRY_COMPARE(calls().size(), 2);
        roundTrip(QDBusConnection::sessionBus());
        QVERIFY(calls()[1].actions.isEmpty());
        notifications.withdraw();
        // The list is unchanged: withdraw() sends no closing for a notice without Show.
        QCOMPARE(closed(), QList<uint>{41});
    }

    void bodyForTheServer_data() {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("body");
        const QString name = QStringLiteral("Tom & Jerry <draft>.pdf");
        QTest::newRow("plain text") << QStringList{"actions", "body"} << name;
        // A server that reads markup would take the bracketed word for a tag, so it gets the
        // escaped name; the plain server gets the name unchanged.
        QTest::newRow("markup read") << QStringList{"actions", "body", "body-markup"}
                                     << QStringLiteral("Tom &amp; Jerry &lt;draft&gt;.pdf");
    }
    void bodyForTheServer() {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, body);
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (the suite runs under dbus-run-session)");
        StandInNotificationServer server;
        // Set before the server is on the bus, so that no client can be told the default list.
        server.capabilities = capabilities;
        StandInOnBus standIn(server);
        QVERIFY(standIn.registered);

        DesktopNotifications notifications(QStringLiteral("quillmote"));
        // Lets an answer about the capabilities that is already under way be handled before the
        // notice is sent.
        roundTrip(QDBusConnection::sessionBus());
        notifications.show({QStringLiteral("Not a PDF"), QStringLiteral("Tom & Jerry <draft>.pdf")});
        QTRY_COMPARE(server.calls.size(), 1);
        QCOMPARE(server.calls.first().body, body);
    }
};

QTEST_MAIN(AppNotices)
#include "tst_app_notices.moc"
