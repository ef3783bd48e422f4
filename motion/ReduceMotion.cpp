/*
 * Keeps one on/off state for reduced motion, fed by an environment override or the desktop's
 * setting. The constructor reads the override once and takes the first value; later desktop
 * changes pass through followDesktop to setEnabled, which signals only a real change.
 */
#include "motion/ReduceMotion.h"

namespace quillmote {

bool reduceMotionFromPortal(const std::optional<QVariant>& enableAnimations) {
    // The type is checked because toBool would also convert other types, such as the string
    // "false".
    if (!enableAnimations || enableAnimations->metaType() != QMetaType::fromType<bool>()) {
        return false;
    }
    return !enableAnimations->toBool();
}

std::optional<bool> reduceMotionOverride(const QByteArray& environmentValue) {
    if (environmentValue == "1") {
        return true;
    }
    if (environmentValue == "0") {
        return false;
    }
    return std::nullopt;
}

ReduceMotion::ReduceMotion(QObject* parent)
    : QObject(parent),
      enableAnimations_(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations")),
      override_(reduceMotionOverride(qgetenv("QUILLMOTE_REDUCE_MOTION"))) {
    connect(&enableAnimations_, &PortalSetting::changed, this, &ReduceMotion::followDesktop);
    enabled_ = override_.value_or(reduceMotionFromPortal(enableAnimations_.value()));
}

void ReduceMotion::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    emit enabledChanged();
}

void ReduceMotion::followDesktop() {
    // An override shuts out the desktop's changes, but not direct calls of setEnabled.
    if (!override_) {
        setEnabled(reduceMotionFromPortal(enableAnimations_.value()));
    }
}

}  // namespace quillmote
