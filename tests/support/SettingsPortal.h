#pragma once

// A stand-in for the freedesktop settings portal on the test's session bus: answers Read for
// the values a test gives it and announces changes with SettingChanged, as the desktop's portal
// does. Registered for the stand-in's lifetime; the test skips where a real portal runs.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

namespace quillmote::testing {

class SettingsPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    static inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
    static inline const QString interface = QStringLiteral("org.freedesktop.portal.Settings");

    ~SettingsPortal() override;

    // Whether the stand-in now answers on the bus; false without a bus or beside a real portal.
    bool registerOnSessionBus();

    void set(const QString& group, const QString& key, const QVariant& value) {
        values_[{group, key}] = value;
    }
    void announce(const QString& group, const QString& key, const QVariant& value);

public slots:
    QDBusVariant Read(const QString& group, const QString& key, const QDBusMessage& message);

private:
    QHash<QPair<QString, QString>, QVariant> values_;
    bool registered_ = false;
};

}  // namespace quillmote::testing
