/*
 * Turns the stored preset number into one of four presets, and a preset into the resolution and
 * JPEG quality its pages are made at. Three presets have fixed figures; custom reads the
 * preference store on every call, so two calls may differ. A missing or ill-typed stored value
 * falls back to balanced or the page defaults, without an error.
 */
#include "settings/Quality.h"

#include "settings/Preferences.h"

#include <QCoreApplication>

#include <cmath>

namespace quillmote {

namespace {

// The raw value of a stored number that converts exactly to an integer in the preset range.
std::optional<long long> exactInteger(double d) {
    // Checked before the cast, since converting a double beyond the range of long long is
    // undefined: 2.0 gives 2, while 2.5 and 1e16 give none.
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 1e15) {
        return std::nullopt;
    }
    return static_cast<long long>(d);
}

}  // namespace

std::optional<Quality> Quality::fromRawValue(long long raw) {
    switch (raw) {
        case lowSize:
            return Quality(lowSize);
        case balanced:
            return Quality(balanced);
        case high:
            return Quality(high);
        case custom:
            return Quality(custom);
        default:
            return std::nullopt;
    }
}

Quality Quality::current() {
    const auto stored = Preferences::number(Preferences::qualityKey);
    const auto raw = stored ? exactInteger(*stored) : std::nullopt;
    const auto quality = raw ? fromRawValue(*raw) : std::nullopt;
    // No number stored, one that exactInteger() refuses and one that names no preset all end here.
    return quality.value_or(Quality(balanced));
}

QString Quality::name() const {
    switch (value) {
        case lowSize:
            return QCoreApplication::translate("Quality", "Low Size");
        case balanced:
            return QCoreApplication::translate("Quality", "Balanced");
        case high:
            return QCoreApplication::translate("Quality", "High Quality");
        case custom:
            return QCoreApplication::translate("Quality", "Custom");
    }
    return {};
}

Quality::Settings Quality::settings() const {
    switch (value) {
        case lowSize:
            return {96, 0.55};
        case balanced:
            return {PageSettings::defaultDPI, PageSettings::defaultJPEGQuality};
        case high:
            return {200, 0.88};
        case custom:
            // The store holds a percentage, the settings a fraction: 80, when in range, becomes
            // 0.8.
            return {customDPI(), customJPEGPercent() / 100};
    }
    return {};
}

// A hand-edited file may hold any number: the engine is given only what the settings window
// could have stored.
double Quality::customDPI() {
    const auto dpi = Preferences::number(Preferences::customDPIKey);
    return dpi ? customDPIRange.clamp(*dpi) : PageSettings::defaultDPI;
}

double Quality::customJPEGPercent() {
    const auto percent = Preferences::number(Preferences::customJPEGKey);
    // The default is a fraction, scaled up here because settings() divides either result by 100.
    return percent ? customJPEGPercentRange.clamp(*percent) : PageSettings::defaultJPEGQuality * 100;
}

}  // namespace quillmote
