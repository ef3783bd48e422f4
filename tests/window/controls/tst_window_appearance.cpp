// Light and dark: the settings portal's colour scheme in the forms it arrives in, the
// palette's lightness where the portal has no preference, and an Appearance that follows a
// portal on the session bus as the scheme changes.

#include "window/controls/Appearance.h"

#include "tests/support/SettingsPortal.h"

#include <QDBusVariant>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace quillmote;

// Lets ColorScheme be a column type in the data tables. The full name is written out because the
// macro has to stand at global scope.
Q_DECLARE_METATYPE(quillmote::ColorScheme)

namespace {

// Adds one layer of D-Bus variant. Applied twice, it gives a number inside two variants, the shape
// that the row about Read below expects to be unpacked.
QVariant wrapped(const QVariant& value) {
    return QVariant::fromValue(QDBusVariant(value));
}

const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// A colour of the QML palette of a window or item, in its active group.
QColor paletteColor(QObject& target, const char* role) {
    // The QML palette is reached through properties by name. If the palette or its active group is
    // missing, the answer is an invalid colour, so a comparison fails where a null pointer would
    // have crashed the test.
    auto* palette = target.property("palette").value<QObject*>();
    auto* active = palette ? palette->property("active").value<QObject*>() : nullptr;
    return active ? active->property(role).value<QColor>() : QColor();
}

QPalette paletteWithWindow(QColor window) {
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    return palette;
}

}  // namespace

// Most tests here check plain functions against tables or fixed limits. The last one puts the
// parts together: a portal on the bus, an Appearance that listens to it, and a window that takes
// its palette.
class WindowAppearance : public QObject {
    Q_OBJECT

private slots:
    void colorSchemeFromPortal_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<ColorScheme>("scheme");

        // The numbers are unsigned, as the portal's setting is. Only 1 and 2 name a scheme; 0, an
        // unknown number such as 7, text and an empty value all count as no preference.
        QTest::newRow("dark") << QVariant(1u) << ColorScheme::Dark;
        QTest::newRow("light") << QVariant(2u) << ColorScheme::Light;
        QTest::newRow("no preference") << QVariant(0u) << ColorScheme::NoPreference;
        QTest::newRow("unknown number") << QVariant(7u) << ColorScheme::NoPreference;
        QTest::newRow("dark in a variant") << wrapped(QVariant(1u)) << ColorScheme::Dark;
        QTest::newRow("dark in two variants, as Read answers")
            << wrapped(wrapped(QVariant(1u))) << ColorScheme::Dark;
        QTest::newRow("a string") << QVariant(QStringLiteral("dark")) << ColorScheme::NoPreference;
        QTest::newRow("nothing") << QVariant() << ColorScheme::NoPreference;
    }

    void colorSchemeFromPortal() {
        QFETCH(QVariant, value);
        QFETCH(ColorScheme, scheme);
        // The slot has the same name as the function it tests and hides it, so the call needs the
        // namespace. The same goes for prefersDark below.
        QCOMPARE(quillmote::colorSchemeFromPortal(value), scheme);
    }

    void prefersDark_data() {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<QColor>("platformWindow");
        QTest::addColumn<bool>("dark");

        // In the first two rows the portal and the palette disagree and the portal wins. In the
        // last two it has no preference and the window colour decides: 0x30 of 255 is a lightness
        // of about 0.19, so dark, and 0xef is about 0.94, so light.
        QTest::newRow("portal dark over a light palette") << ColorScheme::Dark << QColor(Qt::white) << true;
        QTest::newRow("portal light over a dark palette")
            << ColorScheme::Light << QColor(0x20, 0x20, 0x20) << false;
        QTest::newRow("no preference, dark palette")
            << ColorScheme::NoPreference << QColor(0x30, 0x30, 0x30) << true;
        QTest::newRow("no preference, light palette")
            << ColorScheme::NoPreference << QColor(0xef, 0xef, 0xef) << false;
    }

    void prefersDark() {
        QFETCH(ColorScheme, scheme);
        QFETCH(QColor, platformWindow);
        QFETCH(bool, dark);
        QCOMPARE(quillmote::prefersDark(scheme, paletteWithWindow(platformWindow)), dark);
    }

    void palettesReadInTheirScheme() {
        for (const bool dark : {false, true}) {
            const QPalette palette = appearancePalette(dark);
            // Comparing with the loop's value checks both directions in one line: the window must
            // be below half lightness in the dark palette and must not be in the light one. The
            // text has to do the opposite.
            QCOMPARE(palette.color(QPalette::Window).lightnessF() < 0.5, dark);
            QCOMPARE(palette.color(QPalette::WindowText).lightnessF() > 0.5, dark);
            QCOMPARE(palette.color(QPalette::Base).lightnessF() < 0.5, dark);
        }
    }

    void followsThePortalOnTheSessionBus() {
        testing::SettingsPortal portal;
        // The scheme is set before the portal is registered and before the Appearance exists, so
        // dark has to be what it reads at its start, without any change being announced.
        portal.set(appearanceGroup, colorSchemeKey, 1u);
        if (!portal.registerOnSessionBus()) {
            QSKIP("No session bus of the test's own (the suite runs under dbus-run-session)");
        }

        Appearance appearance;
        QVERIFY(appearance.dark());
        QVERIFY(QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5);
        QQuickWindow window;
        // From here on the window carries the palette. The checks after the announcement read the
        // same window again without a second call.
        appearance.follow(&window);
        QCOMPARE(paletteColor(window, "window"), appearancePalette(true).color(QPalette::Window));
        QCOMPARE(paletteColor(window, "buttonText"), appearancePalette(true).color(QPalette::ButtonText));

        // The spy has to exist before the announcement, or a signal that came at once would be
        // missed.
        QSignalSpy changed(&appearance, &Appearance::changed);
        portal.announce(appearanceGroup, colorSchemeKey, 2u);
        // Runs the event loop until the change has come over the bus; the checks below would
        // otherwise still see the dark palette.
        QVERIFY(changed.wait());
        QVERIFY(!appearance.dark());
        QVERIFY(QGuiApplication::palette().color(QPalette::Window).lightnessF() > 0.5);
        QVERIFY(appearance.text().lightnessF() < 0.5);
        QCOMPARE(paletteColor(window, "window"), appearancePalette(false).color(QPalette::Window));
        QCOMPARE(paletteColor(window, "text"), appearancePalette(false).color(QPalette::Text));
    }
};

// The application palette and QQuickWindow need a GUI application, which the guiless main would
// not provide.
QTEST_MAIN(WindowAppearance)
#include "tst_window_appearance.moc"
