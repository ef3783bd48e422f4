// Light and dark: the settings portal's colour scheme in the forms it arrives in, the
// palette's lightness where the portal has no preference, and an Appearance that follows a
// portal on the session bus as the scheme changes.

#include "window/Appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace quillmote;

// Needed for the ColorScheme columns of the data functions, which QTest stores by meta-type.
Q_DECLARE_METATYPE(quillmote::ColorScheme)

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// Adds one D-Bus variant layer. Applied twice, it gives the nesting that a reply of Read has.
QVariant wrapped(const QVariant& value) {
    return QVariant::fromValue(QDBusVariant(value));
}

// The settings portal as far as the appearance reads it.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // The value Read reports; 0 stands for no preference, 1 for dark and 2 for light, as the rows
    // of colorSchemeFromPortal_data show.
    uint scheme = 0;

    // Stores the scheme before sending the signal, so a Read made in response gives the same value
    // as the signal. The signal carries the group, the key and the value in one variant layer.
    void announce(uint next) {
        scheme = next;
        QDBusMessage signal =
            QDBusMessage::createSignal(portalPath, "org.freedesktop.portal.Settings", "SettingChanged");
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << wrapped(QVariant(next));
        QDBusConnection::sessionBus().send(signal);
    }

public slots:
    // Exported to the bus by its slot name, so the spelling and capital letter belong to the
    // interface. The scheme goes out in two variant layers, one more than in the signal, and a
    // reader has to unwrap both forms. Other settings are answered with a string rather than a
    // D-Bus error.
    QDBusVariant Read(const QString& group, const QString& key) {
        if (group == "org.freedesktop.appearance" && key == "color-scheme") {
            return QDBusVariant(wrapped(QVariant(scheme)));
        }
        return QDBusVariant(QVariant(QString()));
    }
};

// A colour of the QML palette of a window or item, in its active group.
QColor paletteColor(QObject& target, const char* role) {
    // Goes through properties because the QML palette is reached here only as a QObject. If a step
    // is missing the result is an invalid colour, which makes the comparison fail instead of
    // dereferencing null.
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

// The first tests check plain functions with values of their own. The last one runs the whole path
// over a real session bus and is skipped where there is none.
class WindowAppearance : public QObject {
    Q_OBJECT

private slots:
    void colorSchemeFromPortal_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<ColorScheme>("scheme");

        QTest::newRow("dark") << QVariant(1u) << ColorScheme::Dark;
        QTest::newRow("light") << QVariant(2u) << ColorScheme::Light;
        QTest::newRow("no preference") << QVariant(0u) << ColorScheme::NoPreference;
        // Numbers outside the known ones, values of another type and an invalid variant must all
        // fall back to no preference.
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
        QCOMPARE(quillmote::colorSchemeFromPortal(value), scheme);
    }

    void prefersDark_data() {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<QColor>("platformWindow");
        QTest::addColumn<bool>("dark");

        // An explicit scheme wins over the palette, whichever way the palette leans. Only without
        // a preference does the window colour decide: 0x30 grey counts as dark, 0xef grey as
        // light.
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
            // One comparison serves both rounds: for dark the window must lie below half
            // lightness, and for light the same test must come out false. Text is checked the
            // opposite way, which keeps it apart from its background.
            QCOMPARE(palette.color(QPalette::Window).lightnessF() < 0.5, dark);
            QCOMPARE(palette.color(QPalette::WindowText).lightnessF() > 0.5, dark);
            QCOMPARE(palette.color(QPalette::Base).lightnessF() < 0.5, dark);
        }
    }

    void followsThePortalOnTheSessionBus() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            QSKIP("No session bus; the suite runs under dbus-run-session");
        }
        FakePortal portal;
        // Set before the Appearance exists, because it is expected to be dark as soon as it is
        // constructed.
        portal.scheme = 1;
        // The object is registered before the service name, so whoever sees the name appear can
        // already call Read.
        QVERIFY(bus.registerObject(portalPath, &portal, QDBusConnection::ExportAllSlots));
        if (!bus.registerService(portalService)) {
            QSKIP("A settings portal already runs on this bus");
        }

        Appearance appearance;
        QVERIFY(appearance.dark());
        QVERIFY(QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5);
        QQuickWindow window;
        appearance.follow(&window);
        QCOMPARE(paletteColor(window, "window"), appearancePalette(true).color(QPalette::Window));
        QCOMPARE(paletteColor(window, "buttonText"), appearancePalette(true).color(QPalette::ButtonText));

        // The spy has to exist before the announcement, or it could miss the change. The signal
        // comes back over the bus, so wait() runs the event loop until it arrives.
        QSignalSpy changed(&appearance, &Appearance::changed);
        portal.announce(2);
        QVERIFY(changed.wait());
        QVERIFY(!appearance.dark());
        QVERIFY(QGuiApplication::palette().color(QPalette::Window).lightnessF() > 0.5);
        QVERIFY(appearance.text().lightnessF() < 0.5);
        // follow() was called once, before the change; the window must take on the new palette
        // without another call.
        QCOMPARE(paletteColor(window, "window"), appearancePalette(false).color(QPalette::Window));
        QCOMPARE(paletteColor(window, "text"), appearancePalette(false).color(QPalette::Text));

        // Gives up the name and the path, so that nothing on this connection answers as the portal
        // after the test.
        bus.unregisterService(portalService);
        bus.unregisterObject(portalPath);
    }
};

QTEST_MAIN(WindowAppearance)
#include "tst_window_appearance.moc"
