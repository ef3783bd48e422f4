// Reduce motion: the desktop's enable-animations in the forms the portal gives it, the
// environment's override, and a ReduceMotion that follows the portal as the user flips it.

#include "motion/ReduceMotion.h"

#include "tests/support/SettingsPortal.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillmote;

// Checks two conversions with tables, one for the portal's answer and one for the environment's
// value, then the object that follows a portal served on a session bus. The live test depends on
// order: the portal holds its value and is registered before a ReduceMotion is built, and the
// environment variable is set just around the construction it should affect. The optional types
// are declared as metatypes so that they can be table columns.
Q_DECLARE_METATYPE(std::optional<QVariant>)
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");

}  // namespace

class ReduceMotionTest : public QObject {
    Q_OBJECT

private slots:
    void fromPortal_data() {
        QTest::addColumn<std::optional<QVariant>>("enableAnimations");
        QTest::addColumn<bool>("reduce");

        QTest::newRow("animations off") << std::optional<QVariant>(false) << true;
        QTest::newRow("animations on") << std::optional<QVariant>(true) << false;
        QTest::newRow("no portal") << std::optional<QVariant>() << false;
        QTest::newRow("not a boolean") << std::optional<QVariant>(QStringLiteral("false")) << false;
        // An answer holding no value differs from no answer at all, yet both leave motion on: of
        // these rows, only the boolean false reduces it.
        QTest::newRow("empty answer") << std::optional<QVariant>(QVariant()) << false;
    }

    void fromPortal() {
        QFETCH(std::optional<QVariant>, enableAnimations);
        QFETCH(bool, reduce);
        QCOMPARE(reduceMotionFromPortal(enableAnimations), reduce);
    }

    void override_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<std::optional<bool>>("reduce");

        QTest::newRow("on") << QByteArray("1") << std::optional<bool>(true);
        QTest::newRow("off") << QByteArray("0") << std::optional<bool>(false);
        QTest::newRow("unset") << QByteArray() << std::optional<bool>();
        QTest::newRow("a word") << QByteArray("yes") << std::optional<bool>();
    }

    void override() {
        QFETCH(QByteArray, value);
        QFETCH(std::optional<bool>, reduce);
        QCOMPARE(reduceMotionOverride(value), reduce);
    }

    void followsTheDesktopUnlessOverridden() {
        testing::SettingsPortal portal;
        portal.set(interfaceGroup, animationsKey, true);
        if (!portal.registerOnSessionBus()) {
            QSKIP("No session bus of the test's own (the suite runs under dbus-run-session)");
        }
        qunsetenv("QUILLMOTE_REDUCE_MOTION");
        ReduceMotion following;
        QVERIFY(!following.enabled());

        qputenv("QUILLMOTE_REDUCE_MOTION", "0");
        ReduceMotion overridden;
        // Unset again before the portal changes: the override must hold from construction on, as
        // the check of overridden below shows.
        qunsetenv("QUILLMOTE_REDUCE_MOTION");

        QSignalSpy changed(&following, &ReduceMotion::enabledChanged);
        portal.announce(interfaceGroup, animationsKey, false);
        QVERIFY(changed.wait());
        QVERIFY(following.enabled());
        QVERIFY(!overridden.enabled());

        portal.announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1u);
        portal.announce(interfaceGroup, animationsKey, true);
        QVERIFY(changed.wait());
        // Two changes, off and on again: the colour scheme announced in between caused none. It
        // was sent before the second change, so it has been delivered by the time that one
        // arrives.
        QCOMPARE(changed.count(), 2);
        QVERIFY(!following.enabled());
    }
};

QTEST_GUILESS_MAIN(ReduceMotionTest)
#include "tst_reduce_motion.moc"
