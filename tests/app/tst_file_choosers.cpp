// Which platform theme start-up asks Qt for, so that the open panels are the desktop's own file
// chooser: the portal where it answers, GTK's dialog where GTK is, else Qt's own choice.

#include "app/quillmote/FileChoosers.h"

#include <QDBusConnection>
#include <QTest>
#include <QThread>

#include <optional>

using namespace quillmote;

Q_DECLARE_METATYPE(quillmote::ChooserDesktop)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// A GNOME-like session on X11 with both of Qt's theme plugins and a portal that chooses folders.
ChooserDesktop desktop() {
    return ChooserDesktop{.display = true,
                          .currentDesktop = QStringLiteral("GNOME"),
                          .portalVersion = 4,
                          .portalTheme = true,
                          .gtkTheme = true};
}

template <typename Change>
ChooserDesktop desktopWhere(Change change) {
    ChooserDesktop changed = desktop();
    change(changed);
    return changed;
}

const std::optional<QString> portal = QStringLiteral("xdgdesktopportal");
const std::optional<QString> gtk = QStringLiteral("gtk3");
const std::optional<QString> qtsOwn = std::nullopt;

}  // namespace

// The FileChooser interface of a portal, as xdg-desktop-portal publishes it.
class StandInPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
    Q_PROPERTY(uint version READ version)

public:
    uint version() const { return 3; }
};

class FileChoosers : public QObject {
    Q_OBJECT

private slots:
    void theDesktopsChooserIsLoaded_data() {
        QTest::addColumn<ChooserDesktop>("desktop");
        QTest::addColumn<std::optional<QString>>("theme");
        QTest::newRow("a portal answers") << desktop() << portal;
        QTest::newRow("on Wayland") << desktopWhere([](auto& d) { d.platform = "wayland"; }) << portal;
        QTest::newRow("on Plasma, its portal")
            << desktopWhere([](auto& d) { d.currentDesktop = "KDE"; }) << portal;
        QTest::newRow("no portal answers") << desktopWhere([](auto& d) { d.portalVersion = 0; }) << gtk;
        QTest::newRow("a portal too old to choose folders")
            << desktopWhere([](auto& d) { d.portalVersion = 2; }) << gtk;
        QTest::newRow("a portal without Qt's portal theme")
            << desktopWhere([](auto& d) { d.portalTheme = false; }) << gtk;
        QTest::newRow("no portal under a bare window manager") << desktopWhere([](auto& d) {
            d.portalVersion = 0;
            d.currentDesktop.clear();
        }) << gtk;
        QTest::newRow("no portal on Plasma: Plasma's own theme") << desktopWhere([](auto& d) {
            d.portalVersion = 0;
            d.currentDesktop = "ubuntu:KDE";
        }) << qtsOwn;
        QTest::newRow("neither portal nor GTK: Qt Widgets' dialog") << desktopWhere([](auto& d) {
            d.portalVersion = 0;
            d.gtkTheme = false;
        }) << qtsOwn;
        QTest::newRow("the user's own theme")
            << desktopWhere([](auto& d) { d.requestedTheme = "qt6ct"; }) << qtsOwn;
        QTest::newRow("no display") << desktopWhere([](auto& d) { d.display = false; }) << qtsOwn;
        QTest::newRow("offscreen") << desktopWhere([](auto& d) { d.platform = "offscreen"; }) << qtsOwn;
    }
    void theDesktopsChooserIsLoaded() {
        QFETCH(ChooserDesktop, desktop);
        QFETCH(std::optional<QString>, theme);
        QCOMPARE(chooserTheme(desktop), theme);
    }

    // A portal on the session bus is asked for its version, as start-up asks it.
    void aPortalOnTheBusIsAsked() {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (the suite runs under dbus-run-session)");
        qunsetenv("QT_QPA_PLATFORMTHEME");
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", ":7");
        QCOMPARE(currentChooserDesktop().portalVersion, 0u);

        // On a thread of its own: start-up's question blocks the main thread until answered.
        QThread thread;
        StandInPortal standIn;
        standIn.moveToThread(&thread);
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "stand-in portal");
        QVERIFY(bus.registerObject("/org/freedesktop/portal/desktop", &standIn,
                                   QDBusConnection::ExportAllProperties));
        QVERIFY(bus.registerService("org.freedesktop.portal.Desktop"));
        thread.start();
        const ChooserDesktop asked = currentChooserDesktop();

        bus.unregisterService("org.freedesktop.portal.Desktop");
        bus.unregisterObject("/org/freedesktop/portal/desktop");
        QDBusConnection::disconnectFromBus("stand-in portal");
        thread.quit();
        thread.wait();
        QCOMPARE(asked.portalVersion, 3u);
        QCOMPARE(chooserTheme(asked), portal);
    }

    // The environment read as the desktop; no portal is asked for a user's own theme.
    void theEnvironmentDescribesTheDesktop() {
        qputenv("QT_QPA_PLATFORMTHEME", "qt6ct");
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", ":7");
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("XDG_CURRENT_DESKTOP", "XFCE");
        const ChooserDesktop read = currentChooserDesktop();
        QCOMPARE(read.requestedTheme, QStringLiteral("qt6ct"));
        QCOMPARE(read.platform, QStringLiteral("xcb"));
        QVERIFY(read.display);
        QCOMPARE(read.currentDesktop, QStringLiteral("XFCE"));
        QCOMPARE(read.portalVersion, 0u);
        // Installed by scripts/install-deps.
        QVERIFY(read.portalTheme);
        QVERIFY(read.gtkTheme);
        qunsetenv("DISPLAY");
        QVERIFY(!currentChooserDesktop().display);
    }
};

QTEST_GUILESS_MAIN(FileChoosers)
#include "tst_file_choosers.moc"
