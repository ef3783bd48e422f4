#include "core/PortalSetting.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>

namespace quillmote {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
// A portal that does not answer within this is taken as absent: the window must not wait on it.
constexpr int portalTimeoutMs = 1000;

std::optional<QVariant> readPortalValue(const QString& group, const QString& key) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, portalInterface, QStringLiteral("Read"));
    call << group << key;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, portalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    return unwrappedPortalValue(reply.arguments().constFirst());
}

}  // namespace

QVariant unwrappedPortalValue(QVariant value) {
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        QDBusVariant inner;
        value.value<QDBusArgument>() >> inner;
        return unwrappedPortalValue(inner.variant());
    }
    return value;
}

PortalSetting::PortalSetting(QString group, QString key, QObject* parent)
    : QObject(parent), group_(std::move(group)), key_(std::move(key)) {
    value_ = readPortalValue(group_, key_);
    // Read first: a watch set up before the connection has called the portal's service missed
    // that service's first signals (Qt 6.4, seen in the tests). Matching on the group
    // and key leaves other settings' changes to the bus. Without a session bus there is
    // nothing to follow; the value stays as first read.
    static_cast<void>(QDBusConnection::sessionBus().connect(
        portalService, portalPath, portalInterface, QStringLiteral("SettingChanged"), {group_, key_},
        QStringLiteral("ssv"), this, SLOT(settingChanged(QString, QString, QDBusVariant))));
}

void PortalSetting::settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    if (group != group_ || key != key_) {
        return;
    }
    value_ = unwrappedPortalValue(value.variant());
    emit changed();
}

}  // namespace quillmote
