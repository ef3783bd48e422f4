/*
 * Sends one broadcast signal per call and keeps no state, so a bar once shown stays until the
 * caller sends an update with visible false.
 */
#include "app/quillmote/LauncherEntry.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace quillmote {

void updateLauncherEntry(const QString& desktopEntry, double progress, bool visible, QDBusConnection bus) {
    // Without a session bus the update is dropped silently.
    if (!bus.isConnected())
        return;
    QDBusMessage update = QDBusMessage::createSignal(QStringLiteral("/Quillmote/LauncherEntry"),
                                                     QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                     QStringLiteral("Update"));
    QVariantMap properties{{QStringLiteral("progress-visible"), visible}};
    // A hiding update carries progress-visible alone, without a value.
    if (visible)
        properties.insert(QStringLiteral("progress"), progress);
    update << QStringLiteral("application://%1.desktop").arg(desktopEntry) << properties;
    bus.send(update);
}

}  // namespace quillmote
