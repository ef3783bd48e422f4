// The main window over a real batch, from a process on the accessibility bus, for
// window_on_bus.py, which reads the tree there as a screen reader would. Each line on standard
// input names the state to bring the window to; "ready {state}" on standard output says that
// it is there. The batch's engine is scripted: the first file waits for the script's word.
// The window's motion runs ten times slower than the user sees it.

#include "tests/support/ShellBatch.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QAccessible>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <unistd.h>
#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(Quillmote_BatchPlugin)
Q_IMPORT_QML_PLUGIN(Quillmote_MotionPlugin)
Q_IMPORT_QML_PLUGIN(Quillmote_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillmote_WindowPlugin)

namespace {

// The window as the application puts it together: the card and the settings window it opens.
const char* const windowSource = R"(
import QtQuick
import QtQuick.Window
import Quillmote.Batch
import Quillmote.Settings
import Quillmote.Window

Window {
    id: window
    required property Batch batch
    readonly property alias settings: settingsHost
    title: "Quillmote"
    width: 440
    height: 404
    visible: true
    ContentView {
        anchors.fill: parent
        batch: window.batch
        onSettingsRequested: settingsHost.show()
    }
    SettingsWindowHost {
        id: settingsHost
        owner: window
    }
}
)";

const QStringList sources{QStringLiteral("a.pdf"), QStringLiteral("b.pdf"), QStringLiteral("c.pdf"),
                          QStringLiteral("d.pdf"), QStringLiteral("e.pdf"), QStringLiteral("f.pdf"),
                          QStringLiteral("g.pdf"), QStringLiteral("h.pdf"), QStringLiteral("i.pdf")};

class Driver {
public:
    Driver(ShellBatch& shell, QQuickWindow& window) : shell_(shell), window_(window) {}

    void bringTo(const QString& state) {
        using namespace quillmote;
        if (state == QLatin1String("progress")) {
            QList<QUrl> files;
            for (const QString& name : sources) {
                files << shell_.source(name);
            }
            shell_.batch().start(files, BatchSettings::stored());
            QTRY_VERIFY(!shell_.engine.calls.empty());
            shell_.engine.calls.front()->report(4, 10);
        } else if (state == QLatin1String("problem")) {
            shell_.engine.calls.front()->fail(
                Compressor::Failure{Compressor::Failure::Kind::Locked, QStringLiteral("scripted")});
            QTRY_VERIFY(shell_.batch().phase().isProblem());
        } else if (state == QLatin1String("menu")) {
            QMetaObject::invokeMethod(cardMenu(), "open");
        } else if (state == QLatin1String("menu closed")) {
            QMetaObject::invokeMethod(cardMenu(), "close");
        } else if (state == QLatin1String("results")) {
            shell_.batch().skipFile();
            QTRY_VERIFY_WITH_TIMEOUT(shell_.batch().phase().isFinished(), 10000);
        } else if (state == QLatin1String("fading")) {
            shell_.batch().clear();
        } else if (state == QLatin1String("fade over")) {
            if (!workingColumnShown()) {
                std::printf("the fade was over before the tree was read\n");
                std::fflush(stdout);
                return;
            }
            QTRY_VERIFY_WITH_TIMEOUT(!workingColumnShown(), 10000);
        } else if (state == QLatin1String("settings")) {
            QMetaObject::invokeMethod(window_.property("settings").value<QObject*>(), "show");
        } else if (state == QLatin1String("settings closed")) {
            QMetaObject::invokeMethod(window_.property("settings").value<QObject*>(), "close");
        }
        // Long enough for the views to follow and the bridge to tell the bus.
        QTest::qWait(400);
        std::printf("ready %s\n", qPrintable(state));
        std::fflush(stdout);
    }

private:
    bool workingColumnShown() const {
        return window_.findChild<QObject*>(QStringLiteral("workingColumn"))->property("active").toBool();
    }
    QObject* cardMenu() const { return window_.findChild<QObject*>(QStringLiteral("cardMenu")); }

    ShellBatch& shell_;
    QQuickWindow& window_;
};

}  // namespace

int main(int argc, char** argv) {
    // Cleared results fade out over half a second; ten times slower, the fade outlasts a
    // reading of the tree.
    qputenv("QUILLMOTE_MOTION_SLOWDOWN", "10");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    ShellBatch shell;
    shell.engine.scripts = {FileScript{.end = FileScript::End::Hold}};

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(windowSource, QUrl::fromLocalFile(QCoreApplication::applicationDirPath() +
                                                        QStringLiteral("/WindowOnBus.qml")));
    if (component.isError()) {
        qCritical() << component.errors();
        return 1;
    }
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{QStringLiteral("batch"), QVariant::fromValue(&shell.batch())}}));
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) {
        qCritical() << component.errors();
        return 1;
    }
    Driver driver(shell, *window);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QTextStream lines(stdin);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        const QString line = lines.readLine();
        if (line.isNull()) {
            QCoreApplication::quit();
            return;
        }
        driver.bringTo(line.trimmed());
    });
    // The script starts asking once the bridge is on the bus.
    QTimer untilOnTheBus;
    QObject::connect(&untilOnTheBus, &QTimer::timeout, &app, [&] {
        if (QAccessible::isActive() && window->isExposed()) {
            untilOnTheBus.stop();
            driver.bringTo(QStringLiteral("idle"));
        }
    });
    untilOnTheBus.start(20);
    return app.exec();
}
