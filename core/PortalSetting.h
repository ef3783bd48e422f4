#pragma once

// One value of the desktop's settings as the freedesktop settings portal
// (org.freedesktop.portal.Settings) gives it: read once, then followed through the portal's
// SettingChanged signal. Without a session bus or a portal the value is absent, and stays so
// until the portal announces one.

#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace quillmote {

// The plain value inside however many D-Bus variants it arrives wrapped in (Read answers a
// variant holding a variant).
QVariant unwrappedPortalValue(QVariant value);

class PortalSetting : public QObject {
    Q_OBJECT

public:
    PortalSetting(QString group, QString key, QObject* parent = nullptr);

    const std::optional<QVariant>& value() const { return value_; }

signals:
    void changed();

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    QString group_;
    QString key_;
    std::optional<QVariant> value_;
};

}  // namespace quillmote
