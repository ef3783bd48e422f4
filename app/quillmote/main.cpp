// The window application: one batch for the life of the process, the main window that shows
// it, the settings window and the File menu's commands.

#include "app/interrupts/Interrupts.h"
#include "app/quillmote/BatchNotices.h"
#include "app/quillmote/DesktopNotifications.h"
#include "app/quillmote/FileChoosers.h"
#include "app/quillmote/LaunchFiles.h"
#include "app/quillmote/LauncherEntry.h"
#include "app/quillmote/LauncherProgress.h"
#include "app/quillmote/SessionLifetime.h"
#include "app/quillmote/SingleInstance.h"
#include "batch/Batch.h"
#include "settings/OutputFolder.h"
#include "texts/Translations.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <filesystem>
#include <string_view>

Q_IMPORT_QML_PLUGIN(Quillmote_BatchPlugin)
Q_IMPORT_QML_PLUGIN(Quillmote_MotionPlugin)
Q_IMPORT_QML_PLUGIN(Quillmote_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillmote_WindowPlugin)

namespace {

void bringForward(QQuickWindow& window) {
    window.show();
    window.raise();
    window.requestActivate();
}

void nameApplication(QCoreApplication& application) {
    quillmote::texts::installTranslations(application);
    QCoreApplication::setApplicationName(QStringLiteral("Quillmote"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLMOTE_VERSION));
}

struct Options {
    QCommandLineOption help;
    QCommandLineOption version;
};

Options describeOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(QCoreApplication::translate(
        "AppCommandLine",
        "Writes a smaller copy of each PDF, named {name}-small.pdf, into the output folder."));
    Options options{parser.addHelpOption(), parser.addVersionOption()};
    // The name of the argument stays as it is typed; a translation words its description.
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QCoreApplication::translate("AppCommandLine", "a PDF to compress: a path or a file:// URL"),
        QStringLiteral("[FILE...]"));
    return options;
}

// --help-all is left to the window's application, which knows Qt's own options for it.
bool asksForHelpOrVersion(int argc, char* argv[]) {
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "-h" || argument == "--help" || argument == "-v" || argument == "--version") {
            return true;
        }
    }
    return false;
}

// Prints the help or the version and exits, whatever else the arguments hold.
[[noreturn]] void answerHelpOrVersion(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    nameApplication(application);
    QCommandLineParser parser;
    const Options options = describeOptions(parser);
    static_cast<void>(parser.parse(QCoreApplication::arguments()));
    if (parser.isSet(options.help)) {
        parser.showHelp();
    }
    parser.showVersion();
}

}  // namespace

int main(int argc, char* argv[]) {
    // Before any thread starts, so that no thread of Qt's receives SIGTERM or SIGHUP instead.
    quillmote::blockInterrupts();
    // On a terminal without a display too, where the window's application cannot start.
    if (asksForHelpOrVersion(argc, argv)) {
        answerHelpOrVersion(argc, argv);
    }
    // The platform theme, and with it the file chooser, is loaded with the application object.
    quillmote::chooseFileChooser();
    // A widgets application, so that where the desktop has no file chooser of its own the
    // open panels are Qt Widgets' file dialog, which takes several files.
    QApplication application(argc, argv);
    nameApplication(application);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Quillmote"));
    // The desktop file's name without ".desktop", by which notifications and launchers know it.
    const QString desktopEntry = QStringLiteral(QUILLMOTE_APP_ID);
    QGuiApplication::setDesktopFileName(desktopEntry);
    // The process outlives a closed main window while a batch works; SessionLifetime decides.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    describeOptions(parser);
    parser.process(application);
    // QCoreApplication::arguments() decodes them, losing the bytes of a name that is not UTF-8;
    // argv holds what is left once Qt has taken its own options.
    const QList<QByteArray> arguments(argv + 1, argv + argc);
    const QList<QUrl> files =
        quillmote::launchedFiles(quillmote::positionalBytes(parser.positionalArguments(), arguments),
                                 QByteArray(std::filesystem::current_path().c_str()));

    quillmote::SingleInstance instance(quillmote::SingleInstance::defaultSocketPath());
    if (!instance.claim(files)) {
        return 0;
    }

    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    quillmote::Batch batch(quillmote::OutputFolder::open, quillmote::OutputFolder::name);
    // A logout (SIGTERM, SIGHUP) lets the file in hand wind down, so that its temporary file
    // goes with it, and then quits.
    quillmote::Interrupts interrupts;
    QObject::connect(&interrupts, &quillmote::Interrupts::interrupted, &batch, [&batch] {
        batch.stop();
        batch.taskEnded().then(&batch, [] { QCoreApplication::quit(); });
    });

    quillmote::LaunchFiles launch(batch);

    QQmlApplicationEngine engine;
    // Qt 6.4 does not look for the modules' qmldir files in the resources by itself.
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({{QStringLiteral("batch"), QVariant::fromValue(&batch)},
                                 {QStringLiteral("launch"), QVariant::fromValue(&launch)}});
    engine.load(QUrl(QStringLiteral("qrc:/Quillmote/App/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window) {
        return 1;
    }

    quillmote::SessionLifetime lifetime(
        batch, [] { QCoreApplication::quit(); }, [window] { bringForward(*window); });
    QObject::connect(window, &QWindow::visibleChanged, &lifetime, [&lifetime](bool visible) {
        if (visible) {
            lifetime.windowShown();
        } else {
            lifetime.windowClosed();
        }
    });
    QObject::connect(&instance, &quillmote::SingleInstance::activationRequested, window,
                     [window] { bringForward(*window); });
    // A later launch asks for the window before it hands over its files.
    QObject::connect(&instance, &quillmote::SingleInstance::filesRequested, &launch,
                     &quillmote::LaunchFiles::open);
    // Once the window is up, as if the files had been dropped on it.
    if (!files.isEmpty()) {
        QTimer::singleShot(0, &launch, [&launch, files] { launch.open(files); });
    }

    quillmote::BatchNotices notices(
        batch, [window] { return window->isVisible() && window->isActive(); },
        [&lifetime] { return lifetime.staysRunning(); });
    quillmote::DesktopNotifications notifications(desktopEntry);
    // A notice still offering "Show" would offer it for a program that is gone.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &notifications,
                     &quillmote::DesktopNotifications::withdraw);
    QObject::connect(&notices, &quillmote::BatchNotices::noticed, &notifications,
                     &quillmote::DesktopNotifications::show);
    QObject::connect(&notifications, &quillmote::DesktopNotifications::activated, window,
                     [window] { bringForward(*window); });

    quillmote::LauncherProgress progress(batch);
    QObject::connect(&progress, &quillmote::LauncherProgress::changed, &progress,
                     [&desktopEntry](double share, bool visible) {
                         quillmote::updateLauncherEntry(desktopEntry, share, visible);
                     });

    return QGuiApplication::exec();
}
