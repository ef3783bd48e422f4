#include "app/quillmote/FileChoosers.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QLibraryInfo>
#include <QStringList>
#include <QVariant>

namespace quillmote {

namespace {

// The portal answers at once where it runs, and is started on demand where it is installed;
// a bus that does not answer in this time is treated as having none.
constexpr int portalTimeoutMilliseconds = 2000;
// The first version of the FileChooser portal that chooses folders.
constexpr unsigned portalChoosesFolders = 3;

bool isWindowingPlatform(const QString& platform) {
    return platform.isEmpty() || platform.startsWith(QLatin1String("xcb")) ||
           platform.startsWith(QLatin1String("wayland"));
}

bool isPlasma(const QString& currentDesktop) {
    return currentDesktop.split(QLatin1Char(':')).contains(QLatin1String("KDE"), Qt::CaseInsensitive);
}

unsigned portalVersion() {
    // A connection of its own, closed again, before the application object exists.
    const QString name = QStringLiteral("quillmote-file-chooser-probe");
    unsigned version = 0;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        if (bus.isConnected()) {
            QDBusMessage get = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.portal.Desktop"),
                QStringLiteral("/org/freedesktop/portal/desktop"),
                QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
            get << QStringLiteral("org.freedesktop.portal.FileChooser") << QStringLiteral("version");
            const QDBusMessage reply = bus.call(get, QDBus::Block, portalTimeoutMilliseconds);
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                version = qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toUInt();
            }
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return version;
}

bool themePluginInstalled(const QString& library) {
    return QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platformthemes"))
        .exists(library);
}

}  // namespace

std::optional<QString> chooserTheme(const ChooserDesktop& desktop) {
    if (!desktop.requestedTheme.isEmpty() || !isWindowingPlatform(desktop.platform) || !desktop.display) {
        return std::nullopt;
    }
    if (desktop.portalTheme && desktop.portalVersion >= portalChoosesFolders) {
        return QStringLiteral("xdgdesktopportal");
    }
    if (desktop.gtkTheme && !isPlasma(desktop.currentDesktop)) {
        return QStringLiteral("gtk3");
    }
    return std::nullopt;
}

ChooserDesktop currentChooserDesktop() {
    ChooserDesktop desktop{
        .requestedTheme = qEnvironmentVariable("QT_QPA_PLATFORMTHEME"),
        .platform = qEnvironmentVariable("QT_QPA_PLATFORM"),
        .display = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"),
        .currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
        .portalTheme = themePluginInstalled(QStringLiteral("libqxdgdesktopportal.so")),
        .gtkTheme = themePluginInstalled(QStringLiteral("libqgtk3.so")),
    };
    // Only where the answer could matter: the bus is not asked on behalf of a user's own theme.
    if (desktop.requestedTheme.isEmpty() && desktop.portalTheme && desktop.display) {
        desktop.portalVersion = portalVersion();
    }
    return desktop;
}

void chooseFileChooser() {
    if (const auto theme = chooserTheme(currentChooserDesktop())) {
        qputenv("QT_QPA_PLATFORMTHEME", theme->toUtf8());
    }
}

}  // namespace quillmote
