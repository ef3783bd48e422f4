// The batch's progress on the desktop's launcher entry: the share of the whole batch done, in
// whole percents, as a listener on the private session bus of the test run sees it.

#include "app/quillmote/LauncherEntry.h"
#include "app/quillmote/LauncherProgress.h"
#include "tests/support/ShellBatch.h"

#include <QDBusConnection>
#include <QTest>

using namespace quillmote;

// Follows the progress of a batch to the desktop. batchProgress() turns the phase, the file's
// index and the number of files into a share from 0 to 1, or into nothing when no bar is due.
// LauncherProgress watches a batch and signals changes of that share, and updateLauncherEntry()
// sends them over D-Bus, where LauncherListener collects them. The table test needs no bus, while
// the batch test is skipped without one. The metatype declarations let the types travel through
// the test table.
Q_DECLARE_METATYPE(quillmote::Phase)
Q_DECLARE_METATYPE(std::optional<double>)

struct LauncherUpdate {
    QString app;
    QVariantMap properties;
};

class LauncherListener : public QObject {
    Q_OBJECT

public:
    QList<LauncherUpdate> updates;

public slots:
    // The parameter types have to match the signal's arguments, a string and a map of variants,
    // for the bus connection to deliver to this slot.
    void update(const QString& app, const QVariantMap& properties) { updates.append({app, properties}); }
};

class AppLauncher : public QObject {
    Q_OBJECT

private slots:
    void progress_data() {
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<qint64>("index");
        QTest::addColumn<qsizetype>("files");
        QTest::addColumn<std::optional<double>>("progress");
        QTest::newRow("checking the first file")
            << Phase::checking() << qint64(0) << qsizetype(4) << std::optional(0.0);
        QTest::newRow("checking the third")
            << Phase::checking() << qint64(2) << qsizetype(4) << std::optional(0.5);
        QTest::newRow("the second file half done")
            << Phase::compressing(3, 6) << qint64(1) << qsizetype(4) << std::optional(0.375);
        QTest::newRow("finding the size of the second file")
            << Phase::compressing(3, 6, true) << qint64(1) << qsizetype(4) << std::optional(0.25);
        QTest::newRow("pages not counted yet")
            << Phase::compressing(0, 0) << qint64(1) << qsizetype(4) << std::optional(0.25);
        QTest::newRow("the last page of the last file")
            << Phase::compressing(6, 6) << qint64(3) << qsizetype(4) << std::optional(1.0);
        QTest::newRow("idle") << Phase::idle() << qint64(0) << qsizetype(0) << std::optional<double>();
        QTest::newRow("stopped at a problem")
            << Phase::problem(Problem::locked()) << qint64(1) << qsizetype(4) << std::optional<double>();
        QTest::newRow("finished") << Phase::finished() << qint64(4) << qsizetype(4)
                                  << std::optional<double>();
    }
    void progress() {
        QFETCH(Phase, phase);
        QFETCH(qint64, index);
        QFETCH(qsizetype, files);
        QFETCH(std::optional<double>, progress);
        QCOMPARE(batchProgress(phase, index, files), progress);
    }

    void updatesTheLauncherEntryDuringABatch_data() {
        QTest::addColumn<bool>("findsSize");
        QTest::newRow("pages only") << false;
        // Every page drawn first to find the size moves nothing: the files' pages alone do.
        QTest::newRow("the size found first") << true;
    }
    void updatesTheLauncherEntryDuringABatch() {
        QFETCH(bool, findsSize);
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (the suite runs under dbus-run-session)");
        QDBusConnection listenerBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "listener");
        LauncherListener listener;
        // Only this process's updates: the suite's other tests run the application on the
        // same session bus, and its launcher entry speaks there too.
        const QString sender = QDBusConnection::sessionBus().baseService();
        QVERIFY(listenerBus.connect(sender, QStringLiteral("/Quillmote/LauncherEntry"),
                                    QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                    QStringLiteral("Update"), &listener, SLOT(update(QString, QVariantMap))));

        ShellBatch shell;
        // Three pages a file: each page is a sixth of the batch, and the whole percents it
        // lands on are told once each, however many phases the batch goes through.
        shell.engine.scripts = {FileScript{.pages = 3, .findsSize = findsSize},
                                FileScript{.pages = 3, .findsSize = findsSize}};
        LauncherProgress progress(shell.batch());
        connect(&progress, &LauncherProgress::changed, this, [](double share, bool visible) {
            updateLauncherEntry(QStringLiteral("org.example.Quillmote"), share, visible);
        });
        shell.batch().start({shell.source(QStringLiteral("a.pdf")), shell.source(QStringLiteral("b.pdf"))},
                            BatchSettings::of(Quality::balanced));
        QTRY_VERIFY(!listener.updates.isEmpty() &&
                    !listener.updates.last().properties.value("progress-visible").toBool());

        QList<double> shares;
        for (const LauncherUpdate& update : std::as_const(listener.updates)) {
            QCOMPARE(update.app, "application://org.example.Quillmote.desktop");
            if (update.properties.value("progress-visible").toBool())
                shares.append(update.properties.value("progress").toDouble());
        }
        QCOMPARE(shares, (QList<double>{0.0, 0.16, 0.33, 0.5, 0.66, 0.83, 1.0}));
        QCOMPARE(listener.updates.last().properties, (QVariantMap{{"progress-visible", false}}));

        listenerBus.disconnect(sender, QStringLiteral("/Quillmote/LauncherEntry"),
                               QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"),
                               &listener, SLOT(update(QString, QVariantMap)));
        QDBusConnection::disconnectFromBus("listener");
    }
};

QTEST_MAIN(AppLauncher)
#include "tst_app_launcher.moc"
