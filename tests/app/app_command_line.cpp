// The window application started from a shell or a launcher: --help and --version answer
// without a window, and files named on the command line are compressed into the output
// folder, by this launch or by the instance already running.

#include "tests/support/ChildProcess.h"
#include "tests/support/Corpus.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

const QString program = QStringLiteral(QUILLMOTE_APP);
// A PDF whose copy comes out smaller.
const QString compressible = corpus::file("base64image.pdf");

}  // namespace

class AppCommandLine : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestHome> home;
    QString runtime;

    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A runtime folder of its own keeps the single-instance socket away from any other
        // Quillmote.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }
    std::vector<std::unique_ptr<QProcess>> launched;

    QProcess& start(const QString& executable, const QStringList& arguments,
                    const QString& workingFolder = {}) {
        QProcess& app = *launched.emplace_back(std::make_unique<QProcess>());
        app.setProcessEnvironment(environment());
        if (!workingFolder.isEmpty())
            app.setWorkingDirectory(workingFolder);
        app.start(executable, arguments);
        if (!app.waitForStarted())
            qFatal("cannot start quillmote");
        return app;
    }
    QProcess& launch(const QStringList& arguments, const QString& workingFolder = {}) {
        return start(program, arguments, workingFolder);
    }
    // Ends a running instance the way a logout does; it quits on its own.
    static void endRunning(QProcess& app) {
        QVERIFY(signalChild(app, SIGTERM));
        QVERIFY(app.waitForFinished(30000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    }
    QString socket() const { return QDir(runtime).filePath("quillmote.socket"); }
    // QProcess passes its arguments as UTF-8, so a shell in the child's place writes the
    // bytes of a name that is not UTF-8 into the argument and execs the program.
    QProcess& launchWithName(const QString& folder, const QString& printfName) {
        return start("/bin/sh", {"-c", R"sh(exec "$0" "$1/$(printf "$2")")sh", program, folder, printfName});
    }
    // The copies in Downloads by the bytes of their names: QDir lists none that is not UTF-8.
    std::vector<std::string> copies() const {
        std::vector<std::string> names;
        for (const auto& entry :
             std::filesystem::directory_iterator(QFile::encodeName(home->downloads()).toStdString())) {
            if (entry.path().filename().string().ends_with("-small.pdf"))
                names.push_back(entry.path().filename().string());
        }
        return names;
    }

private slots:
    void init() {
        home = std::make_unique<TestHome>();
        runtime = home->folder("runtime");
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // A test that failed half-way leaves its instance running.
    void cleanup() {
        for (const auto& app : launched) {
            if (app->state() == QProcess::Running && app->processId() > 0)
                endRunning(*app);
        }
        launched.clear();
        home.reset();
    }

    void answers_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("--help") << "--help"
                                << "Usage: " + program + " [options] [FILE...]";
        QTest::newRow("--version") << "--version" << QStringLiteral("Quillmote " QUILLMOTE_VERSION);
    }
    // On a terminal without a display too.
    void answers() {
        QFETCH(QString, option);
        QFETCH(QString, firstLine);
        QProcess& app = *launched.emplace_back(std::make_unique<QProcess>());
        QProcessEnvironment headless = environment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            headless.remove(name);
        app.setProcessEnvironment(headless);
        app.start(program, {option});
        QVERIFY(app.waitForFinished(30000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(app.readAllStandardOutput()).section('\n', 0, 0), firstLine);
        // It answered without becoming the running instance.
        QVERIFY(!QFile::exists(socket()));
    }

    // LANGUAGE chooses the translation even where only the C locale is installed.
    void answersInGerman() {
        QProcess& app = *launched.emplace_back(std::make_unique<QProcess>());
        QProcessEnvironment german = environment();
        german.insert("LANGUAGE", "de");
        german.insert("LC_ALL", "C.UTF-8");
        app.setProcessEnvironment(german);
        app.start(program, {"--help"});
        QVERIFY(app.waitForFinished(30000));
        QCOMPARE(app.exitCode(), 0);
        const QString help = QString::fromUtf8(app.readAllStandardOutput());
        // Qt's own frame around the texts, from its catalogue (qt6-translations-l10n).
        QVERIFY2(help.startsWith("Aufruf: " + program + " [Optionen] [FILE...]"), qPrintable(help));
        QVERIFY2(help.contains(QString::fromUtf8("Schreibt eine kleinere Kopie jeder PDF-Datei")),
                 qPrintable(help));
        QVERIFY2(help.contains(QString::fromUtf8("FILE           eine zu verkleinernde PDF-Datei")),
                 qPrintable(help));
    }

    // A name that is not valid UTF-8 is the user's as much as any other: its bytes name the
    // file, whether this launch compresses it or hands it to the running instance.
    void aNameNotUTF8KeepsItsBytes_data() {
        QTest::addColumn<bool>("intoRunning");
        QTest::newRow("a first launch") << false;
        QTest::newRow("a second launch") << true;
    }
    void aNameNotUTF8KeepsItsBytes() {
        QFETCH(bool, intoRunning);
        QUILLMOTE_SKIP_WITHOUT_CORPUS();
        const QString sources = home->folder("sources");
        const std::string name = QFile::encodeName(sources).toStdString() + "/caf\xe9.pdf";
        std::filesystem::copy_file(QFile::encodeName(compressible).toStdString(), name);
        QProcess* running = intoRunning ? &launch({}) : nullptr;
        if (running)
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket()), 30000);

        QProcess& app = launchWithName(sources, "caf\\351.pdf");
        if (running) {
            QVERIFY(app.waitForFinished(30000));
            QCOMPARE(app.exitCode(), 0);
        }
        QTRY_COMPARE_WITH_TIMEOUT(copies().size(), size_t(1), 60000);
        // The copy's name keeps the byte too.
        QCOMPARE(copies().front(), std::string("caf\xe9-small.pdf"));
        const std::string copy = QFile::encodeName(home->downloads()).toStdString() + "/" + copies().front();
        QVERIFY(std::filesystem::exists(name));
        endRunning(running ? *running : app);
        // QTemporaryDir cannot remove a name that does not survive a QString. The copy may be
        // gone already: ended while the copy was taking its name, the batch takes it back.
        QVERIFY(std::filesystem::remove(name));
        std::error_code notThere;
        std::filesystem::remove(copy, notThere);
    }

    void aFirstLaunchCompressesItsFiles() {
        QUILLMOTE_SKIP_WITHOUT_CORPUS();
        const QString sources = home->folder("sources");
        QVERIFY(QFile::copy(compressible, QDir(sources).filePath("first.pdf")));
        // A relative path, against the launch's working folder.
        QProcess& app = launch({"first.pdf"}, sources);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(home->downloads()).filePath("first-small.pdf")), 60000);
        endRunning(app);
    }

    void aSecondLaunchHandsItsFilesToTheRunningOne() {
        QUILLMOTE_SKIP_WITHOUT_CORPUS();
        const QString sources = home->folder("sources");
        QVERIFY(QFile::copy(compressible, QDir(sources).filePath("second.pdf")));
        QProcess& running = launch({});
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket()), 30000);

        QProcess& second = launch({QUrl::fromLocalFile(QDir(sources).filePath("second.pdf")).toString()});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(home->downloads()).filePath("second-small.pdf")), 60000);
        endRunning(running);
    }
};

QTEST_GUILESS_MAIN(AppCommandLine)
#include "app_command_line.moc"
