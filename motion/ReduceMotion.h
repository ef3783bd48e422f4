#pragma once

// Whether the user asked the desktop for less motion: the settings portal's
// org.gnome.desktop.interface enable-animations, followed while the application runs; off where
// the desktop says nothing. QUILLMOTE_REDUCE_MOTION=1 or 0 in the environment decides instead,
// so that tests and screenshots do not depend on the desktop they run on.

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QObject>
#include <QVariant>

#include <optional>

#include "core/PortalSetting.h"

namespace quillmote {

// Reduce motion from the portal's enable-animations value: on only when the desktop says
// animations are off.
bool reduceMotionFromPortal(const std::optional<QVariant>& enableAnimations);
// The environment's override: "1" or "0"; anything else leaves the desktop in charge.
std::optional<bool> reduceMotionOverride(const QByteArray& environmentValue);

class ReduceMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Writable so that a test can turn it on in the middle of a flight, as the desktop would.
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    explicit ReduceMotion(QObject* parent = nullptr);

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

signals:
    void enabledChanged();

private:
    void followDesktop();

    PortalSetting enableAnimations_;
    std::optional<bool> override_;
    bool enabled_ = false;
};

}  // namespace quillmote
