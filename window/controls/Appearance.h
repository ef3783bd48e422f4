#pragma once

// Light or dark, as the desktop asks through the freedesktop settings portal; where the portal
// says nothing, the lightness of the palette the platform gave the application decides.
// The application palette follows, and the views read their colours from here.

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QVariant>

#include "core/PortalSetting.h"

namespace quillmote {

enum class ColorScheme { NoPreference, Dark, Light };

// The portal's "color-scheme" value (1 dark, 2 light), however deeply it arrives wrapped in
// D-Bus variants; anything else is no preference.
ColorScheme colorSchemeFromPortal(const QVariant& value);
bool prefersDark(ColorScheme scheme, const QPalette& platformPalette);
QPalette appearancePalette(bool dark);

class Appearance : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor windowBackground READ windowBackground NOTIFY changed)
    Q_PROPERTY(QColor text READ text NOTIFY changed)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor prominentFill READ prominentFill NOTIFY changed)
    Q_PROPERTY(QColor link READ link NOTIFY changed)
    Q_PROPERTY(QColor separator READ separator NOTIFY changed)
    Q_PROPERTY(QColor glassFill READ glassFill NOTIFY changed)
    Q_PROPERTY(QColor glassHoverFill READ glassHoverFill NOTIFY changed)
    Q_PROPERTY(QColor glassPressedFill READ glassPressedFill NOTIFY changed)
    Q_PROPERTY(QColor glassBorder READ glassBorder NOTIFY changed)
    Q_PROPERTY(QColor glassHoverBorder READ glassHoverBorder NOTIFY changed)
    Q_PROPERTY(QColor cardBorder READ cardBorder NOTIFY changed)

public:
    explicit Appearance(QObject* parent = nullptr);

    bool dark() const { return dark_; }
    QColor windowBackground() const;
    QColor text() const;
    QColor secondaryText() const;
    QColor accent() const;
    // The fill of a row's default button, under its white title.
    QColor prominentFill() const;
    QColor link() const;
    QColor separator() const;
    QColor glassFill() const;
    QColor glassHoverFill() const;
    QColor glassPressedFill() const;
    QColor glassBorder() const;
    QColor glassHoverBorder() const;
    // The card's rim: dark enough to stand out from a light desktop behind the window.
    QColor cardBorder() const;

    // Keeps the palette of a window or item in the current scheme, now and on every change:
    // the controls take their colours from there, not from the application palette.
    Q_INVOKABLE void follow(QObject* windowOrItem);

signals:
    void changed();

private:
    void applyPortalScheme();
    void apply(ColorScheme scheme);
    void paint(QObject& windowOrItem) const;

    QPalette platformPalette_;
    PortalSetting colorScheme_;
    QList<QPointer<QObject>> followers_;
    bool dark_ = false;
};

}  // namespace quillmote
