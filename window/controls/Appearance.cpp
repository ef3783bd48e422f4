/*
 * Reduces the portal's colour scheme to one flag, dark_, from which every colour here is picked. A
 * change of the setting runs through applyPortalScheme() to apply(), which sets the flag, replaces
 * the application palette, repaints the followed QML objects and then emits changed(). The getters
 * look their colour up at each call, so they hold nothing that could go stale. Palette and getters
 * draw on the same colour pairs, so a colour changed in a pair reaches both.
 */
#include "window/controls/Appearance.h"

#include <QGuiApplication>

namespace quillmote {

namespace {

const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// One colour for both schemes. The pairs below are filled by position, light first and dark
// second, so swapping the two arguments would compile and show each colour in the wrong scheme.
struct Colors {
    QColor light;
    QColor dark;
    QColor pick(bool isDark) const { return isDark ? dark : light; }
};

const Colors windowBackgroundColors{QColor(0xec, 0xec, 0xec), QColor(0x2c, 0x2c, 0x2e)};
const Colors textColors{QColor(0x1d, 0x1d, 0x1f), QColor(0xf5, 0xf5, 0xf7)};
// Secondary text and links are read over the card's moving background: these keep 4.5:1
// against its brightest frames, light and dark, where the accent of the button fills would not.
const Colors secondaryTextColors{QColor(0x1d, 0x1d, 0x1f, 0xa6), QColor(0xeb, 0xeb, 0xf5, 0xc4)};
const Colors accentColors{QColor(0x00, 0x7a, 0xff), QColor(0x0a, 0x84, 0xff)};
// The accent deepened until white titles on it keep 4.5:1.
const Colors prominentFillColors{QColor(0x00, 0x67, 0xe0), QColor(0x0a, 0x6a, 0xe0)};
const Colors linkColors{QColor(0x00, 0x62, 0xcc), QColor(0x5e, 0xaa, 0xff)};
// A fourth argument is the alpha, which lets what lies beneath show through: 0x1f is 31 of 255,
// about 12 % opaque. The visible result therefore depends on the background.
const Colors separatorColors{QColor(0x00, 0x00, 0x00, 0x1f), QColor(0xff, 0xff, 0xff, 0x24)};
const Colors glassFillColors{QColor(0xff, 0xff, 0xff, 0xb3), QColor(0xff, 0xff, 0xff, 0x1c)};
const Colors glassHoverColors{QColor(0xe4, 0xe4, 0xe8, 0xf2), QColor(0xff, 0xff, 0xff, 0x2b)};
const Colors glassPressedColors{QColor(0xcc, 0xcc, 0xd2, 0xf2), QColor(0xff, 0xff, 0xff, 0x33)};
const Colors glassBorderColors{QColor(0x00, 0x00, 0x00, 0x1a), QColor(0xff, 0xff, 0xff, 0x2e)};
const Colors glassHoverBorderColors{QColor(0x00, 0x00, 0x00, 0x33), QColor(0xff, 0xff, 0xff, 0x47)};
const Colors cardBorderColors{QColor(0x00, 0x00, 0x00, 0x4d), QColor(0xff, 0xff, 0xff, 0x33)};

// The roles of a QML colour group by their property names.
const std::pair<const char*, QPalette::ColorRole> paletteRoles[] = {
    {"alternateBase", QPalette::AlternateBase},
    {"base", QPalette::Base},
    {"brightText", QPalette::BrightText},
    {"button", QPalette::Button},
    {"buttonText", QPalette::ButtonText},
    {"dark", QPalette::Dark},
    {"highlight", QPalette::Highlight},
    {"highlightedText", QPalette::HighlightedText},
    {"light", QPalette::Light},
    {"link", QPalette::Link},
    {"linkVisited", QPalette::LinkVisited},
    {"mid", QPalette::Mid},
    {"midlight", QPalette::Midlight},
    {"placeholderText", QPalette::PlaceholderText},
    {"shadow", QPalette::Shadow},
    {"text", QPalette::Text},
    {"toolTipBase", QPalette::ToolTipBase},
    {"toolTipText", QPalette::ToolTipText},
    {"window", QPalette::Window},
    {"windowText", QPalette::WindowText},
};

}  // namespace

// Unwraps the value first and then reads it as a number. Whatever cannot be converted, and a
// number other than 1 or 2, ends as NoPreference, so an odd reply leaves the choice to the
// platform palette.
ColorScheme colorSchemeFromPortal(const QVariant& value) {
    const QVariant plain = unwrappedPortalValue(value);
    bool ok = false;
    const uint scheme = plain.toUInt(&ok);
    if (!ok) {
        return ColorScheme::NoPreference;
    }
    switch (scheme) {
        case 1:
            return ColorScheme::Dark;
        case 2:
            return ColorScheme::Light;
        default:
            return ColorScheme::NoPreference;
    }
}

// An explicit scheme wins, and the palette is consulted only for NoPreference.
bool prefersDark(ColorScheme scheme, const QPalette& platformPalette) {
    switch (scheme) {
        case ColorScheme::Dark:
            return true;
        case ColorScheme::Light:
            return false;
        case ColorScheme::NoPreference:
            break;
    }
    // HSL lightness runs from 0 to 1: a window of #ececec has about 0.93 and counts as light, one
    // of #2c2c2e about 0.18 and counts as dark. Exactly 0.5 is light.
    return platformPalette.color(QPalette::Window).lightnessF() < 0.5;
}

// Builds the whole palette from the flag alone. setColor() without a group writes the active,
// inactive and disabled groups at once, so the calls for the disabled group have to stay after the
// general ones, which would otherwise overwrite them.
QPalette appearancePalette(bool dark) {
    const QColor window = windowBackgroundColors.pick(dark);
    const QColor text = textColors.pick(dark);
    const QColor base = dark ? QColor(0x1e, 0x1e, 0x1e) : QColor(Qt::white);
    const QColor button = dark ? QColor(0x3a, 0x3a, 0x3c) : QColor(0xf6, 0xf6, 0xf6);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, dark ? QColor(0x26, 0x26, 0x28) : QColor(0xf4, 0xf4, 0xf5));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, secondaryTextColors.pick(dark));
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, prominentFillColors.pick(dark));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, linkColors.pick(dark));
    palette.setColor(QPalette::LinkVisited, linkColors.pick(dark));
    palette.setColor(QPalette::ToolTipBase, dark ? QColor(0x3a, 0x3a, 0x3c) : QColor(0xfb, 0xfb, 0xfb));
    palette.setColor(QPalette::ToolTipText, text);
    // The four bevel shades derive from the button colour, so they follow when it changes. The
    // factors are percentages of the HSV value: in the dark scheme 0x3c is 60, so Light gets 60 ×
    // 1.3 = 78 and Dark 60 / 1.5 = 40. In the light scheme 246 × 1.1 passes 255 and Light ends as
    // white.
    palette.setColor(QPalette::Light, button.lighter(dark ? 130 : 110));
    palette.setColor(QPalette::Midlight, button.lighter(dark ? 115 : 105));
    palette.setColor(QPalette::Mid, button.darker(dark ? 115 : 130));
    palette.setColor(QPalette::Dark, button.darker(dark ? 150 : 160));
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0, dark ? 0xcc : 0x66));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, secondaryTextColors.pick(dark));
    palette.setColor(QPalette::Disabled, QPalette::Text, secondaryTextColors.pick(dark));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, secondaryTextColors.pick(dark));
    return palette;
}

// The platform's palette is copied before the first apply() replaces the application palette. Read
// later, it would give back the colours set here, and prefersDark() would judge this class's own
// last choice instead of the platform's.
Appearance::Appearance(QObject* parent)
    : QObject(parent),
      platformPalette_(QGuiApplication::palette()),
      colorScheme_(appearanceGroup, colorSchemeKey) {
    connect(&colorScheme_, &PortalSetting::changed, this, &Appearance::applyPortalScheme);
    // The signal reports changes only, so the current value is applied once by hand.
    applyPortalScheme();
}

QColor Appearance::windowBackground() const {
    return windowBackgroundColors.pick(dark_);
}
QColor Appearance::text() const {
    return textColors.pick(dark_);
}
QColor Appearance::secondaryText() const {
    return secondaryTextColors.pick(dark_);
}
QColor Appearance::accent() const {
    return accentColors.pick(dark_);
}
QColor Appearance::prominentFill() const {
    return prominentFillColors.pick(dark_);
}
QColor Appearance::link() const {
    return linkColors.pick(dark_);
}
QColor Appearance::separator() const {
    return separatorColors.pick(dark_);
}
QColor Appearance::glassFill() const {
    return glassFillColors.pick(dark_);
}
QColor Appearance::glassHoverFill() const {
    return glassHoverColors.pick(dark_);
}
QColor Appearance::glassPressedFill() const {
    return glassPressedColors.pick(dark_);
}
QColor Appearance::glassBorder() const {
    return glassBorderColors.pick(dark_);
}
QColor Appearance::glassHoverBorder() const {
    return glassHoverBorderColors.pick(dark_);
}
QColor Appearance::cardBorder() const {
    return cardBorderColors.pick(dark_);
}

// A missing value goes on as an empty QVariant instead of ending the call, so a palette is still
// chosen and applied without a portal setting.
void Appearance::applyPortalScheme() {
    apply(colorSchemeFromPortal(colorScheme_.value().value_or(QVariant())));
}

void Appearance::follow(QObject* windowOrItem) {
    if (!windowOrItem) {
        return;
    }
    // QPointers turn null when their object is destroyed. Clearing them out here keeps the list
    // from growing as windows and items come and go.
    followers_.removeAll(nullptr);
    followers_.append(windowOrItem);
    // Painted at once, since apply() reaches the object only at the next change.
    paint(*windowOrItem);
}

// The order matters: paint() reads dark_, so the flag is set first, and changed() comes last so
// that bindings evaluated by it find the flag and the palettes already in the new scheme.
void Appearance::apply(ColorScheme scheme) {
    dark_ = prefersDark(scheme, platformPalette_);
    QGuiApplication::setPalette(appearancePalette(dark_));
    for (const QPointer<QObject>& follower : std::as_const(followers_)) {
        // A follower may have been destroyed since the last follow() cleared the list.
        if (follower) {
            paint(*follower);
        }
    }
    emit changed();
}

// Writes the colours through the meta-object system by property name, so no private Qt Quick type
// is needed here. An object without such a palette, or a palette without one of the groups, is
// passed over silently.
void Appearance::paint(QObject& windowOrItem) const {
    // The QML palette of windows and items: a colour group per state, a colour per role.
    auto* palette = windowOrItem.property("palette").value<QObject*>();
    if (!palette) {
        return;
    }
    const QPalette colors = appearancePalette(dark_);
    const std::pair<const char*, QPalette::ColorGroup> groups[] = {
        {"active", QPalette::Active}, {"inactive", QPalette::Inactive}, {"disabled", QPalette::Disabled}};
    for (const auto& [groupName, group] : groups) {
        auto* colorGroup = palette->property(groupName).value<QObject*>();
        if (!colorGroup) {
            continue;
        }
        for (const auto& [roleName, role] : paletteRoles) {
            // The colour is looked up per group, which carries the paler text of the disabled
            // group over to QML.
            colorGroup->setProperty(roleName, colors.color(group, role));
        }
    }
}

}  // namespace quillmote
