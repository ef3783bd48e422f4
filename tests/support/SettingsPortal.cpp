/*
 * Values live in one hash: set() and announce() write it, and Read looks them up for callers on
 * the bus. Clients reach Read only after registerOnSessionBus() succeeds, and the destructor then
 * withdraws name and object.
 */
#include "tests/support/SettingsPortal.h"

namespace quillmote::testing {

SettingsPortal::~SettingsPortal() {
    if (registered_) {
        QDBusConnection::sessionBus().unregisterService(service);
        QDBusConnection::sessionBus().unregisterObject(path);
    }
}

bool SettingsPortal::registerOnSessionBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.registerObject(path, this, QDBusConnection::ExportAllSlots)) {
        return false;
    }
    // The object is exported before the name is claimed, so whoever sees the service finds it
    // answering. If the name is taken, the export is undone.
    if (!bus.registerService(service)) {
        bus.unregisterObject(path);
        return false;
    }
    registered_ = true;
    return true;
}

// Stores before signalling, so a Read prompted by the signal gets the new value.
void SettingsPortal::announce(const QString& group, const QString& key, const QVariant& value) {
    set(group, key, value);
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, QStringLiteral("SettingChanged"));
    signal << group << key << QVariant::fromValue(QDBusVariant(value));
    QDBusConnection::sessionBus().send(signal);
}

QDBusVariant SettingsPortal::Read(const QString& group, const QString& key, const QDBusMessage& message) {
    const auto found = values_.constFind({group, key});
    if (found == values_.constEnd()) {
        // Stops Qt from also sending the return value: the error is the only reply.
        message.setDelayedReply(true);
        QDBusConnection::sessionBus().send(
            message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                     QStringLiteral("Requested setting not found")));
        return {};
    }
    // Read answers a variant holding the setting's variant.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(*found)));
}

}  // namespace quillmote::testing
