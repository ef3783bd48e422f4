// "Show in Folder": the copies go to the file manager's D-Bus interface, selected and in
// order; without a file manager the output folder is opened instead, and when nothing opens
// it the batch says so. Runs on the private session bus of the test run, with a stand-in
// file manager registered by the test.

#include "batch/Batch.h"
#include "tests/support/ScriptedEngine.h"
#include "tests/support/TestHome.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>

using namespace quillmote;

namespace {

// Checks what showInFinder() does with two finished copies in three settings: a file manager on
// the session bus, only a handler that opens folders, and nothing at all. finishTwoCopies() first
// runs a batch on a scripted engine, since there must be results to show. The tests share the bus,
// the URL handlers and PATH of the process, so each puts back what it changed, or a later one
// would run in the wrong setting.
const QString service = QStringLiteral("org.freedesktop.FileManager1");
const QString path = QStringLiteral("/org/freedesktop/FileManager1");

}  // namespace

// Qt D-Bus takes the interface name from the class info and exports the slots, so the slot's name
// and argument types are what the batch's call has to match.
class StandInFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shown;
    QStringList startupIds;

public slots:
    void ShowItems(const QStringList& uris, const QString& startupId) {
        shown.append(uris);
        startupIds.append(startupId);
    }
};

// QDesktopServices calls its handler by the slot name given as text, so open has to stay a slot
// that takes one QUrl.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class BatchReveal : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestHome> home;
    ScriptedEngine engine;
    std::unique_ptr<Batch> batch;
    QString out;

    void finishTwoCopies() {
        const QString in = home->folder("in");
        QList<QUrl> files;
        for (const char* name : {"b.pdf", "a.pdf"}) {
            QFile file(QDir(in).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(1000, 's'));
            files << QUrl::fromLocalFile(file.fileName());
        }
        batch->start(files, BatchSettings::of(Quality::balanced));
        QTRY_VERIFY(batch->phase().isFinished());
    }
    QStringList copyUris() const {
        QStringList uris;
        for (const auto& result : batch->results())
            uris << result.url.toString(QUrl::FullyEncoded);
        return uris;
    }

private slots:
    void initTestCase() {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (the suite runs under dbus-run-session)");
    }
    void init() {
        home = std::make_unique<TestHome>();
        out = home->folder("out with space");
        engine = ScriptedEngine{};
        batch = std::make_unique<Batch>([this] { return out; }, [] { return QStringLiteral("out"); },
                                        engine.engine());
    }
    void cleanup() {
        batch.reset();
        home.reset();
    }

    void showsTheCopiesSelected() {
        QDBusConnection standInBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "stand-in");
        StandInFileManager fileManager;
        QVERIFY(standInBus.registerObject(path, &fileManager, QDBusConnection::ExportAllSlots));
        // The name comes last, so that whoever finds the service also finds the object.
        QVERIFY(standInBus.registerService(service));
        finishTwoCopies();

        batch->showInFinder();
        QTRY_COMPARE(fileManager.shown.size(), 1);
        QCOMPARE(fileManager.shown.first(), copyUris());
        QCOMPARE(fileManager.shown.first().first(),
                 QUrl::fromLocalFile(QDir(out).filePath("b-small.pdf")).toString(QUrl::FullyEncoded));
        QVERIFY(fileManager.shown.first().first().contains("out%20with%20space"));
        QCOMPARE(fileManager.startupIds, QStringList{QString()});

        // The tests below skip themselves while this name is registered.
        QVERIFY(standInBus.unregisterService(service));
        standInBus.unregisterObject(path);
        QDBusConnection::disconnectFromBus("stand-in");
    }

    void opensTheFolderWithoutAFileManager() {
        auto* bus = QDBusConnection::sessionBus().interface();
        // A service that can be activated counts as well, since the bus would start it on the
        // first call.
        if (bus->isServiceRegistered(service) || bus->activatableServiceNames().value().contains(service))
            QSKIP("a file manager is available on this bus");
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("file", &catcher, "open");
        finishTwoCopies();

        batch->showInFinder();
        QTRY_COMPARE(catcher.opened.size(), 1);
        QCOMPARE(catcher.opened.first(), QUrl::fromLocalFile(out));
        QDesktopServices::unsetUrlHandler("file");
    }

    // Neither a file manager nor xdg-open: the user is told where the copies are.
    void tellsWhenNothingOpensTheFolder() {
        auto* bus = QDBusConnection::sessionBus().interface();
        if (bus->isServiceRegistered(service) || bus->activatableServiceNames().value().contains(service))
            QSKIP("a file manager is available on this bus");
        finishTwoCopies();
        QSignalSpy notShown(batch.get(), &Batch::copiesNotShown);
        // No xdg-open to be found (the offscreen platform opens nothing at all).
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(home->folder("no programs")));
        batch->showInFinder();
        QTRY_COMPARE(notShown.size(), 1);
        // Put back only once the signal has come, so that the search for a program runs with the
        // folder without programs as PATH.
        qputenv("PATH", path);
        QCOMPARE(notShown.first().first().toString(), out);
    }
};

QTEST_MAIN(BatchReveal)
#include "tst_batch_reveal.moc"
