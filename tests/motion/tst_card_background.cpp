// The card's moving background in a window: it draws frames while it runs and none while
// the window is inactive, while motion is reduced or once a finished batch has come to rest;
// a new speed wakes it. It dims behind the work with a short fade, also without motion.

#include "motion/ReduceMotion.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QCursor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(Quillmote_MotionPlugin)

using namespace quillmote;

namespace {

const QColor cardColor(0xec, 0xec, 0xec);

}  // namespace

class CardBackgroundTest : public QObject {
    Q_OBJECT

private:
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
    std::unique_ptr<QQuickItem> background_;

    // The frames the window draws in a second.
    int framesInASecond() {
        QSignalSpy frames(window_.get(), &QQuickWindow::frameSwapped);
        QTest::qWait(1000);
        return static_cast<int>(frames.count());
    }
    // Lets the frames already asked for be drawn.
    static void settle() { QTest::qWait(150); }

    // The application's one reduce-motion switch, as the desktop would flip it.
    void reduceMotion(bool on) {
        const int type = qmlTypeId("Quillmote.Motion", 1, 0, "ReduceMotion");
        auto* setting = engine_.singletonInstance<ReduceMotion*>(type);
        QVERIFY(setting);
        setting->setEnabled(on);
    }

    bool activate(QWindow& window) {
        window.requestActivate();
        return QTest::qWaitForWindowActive(&window);
    }

private slots:
    void init() {
        engine_.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine_);
        component.setData(
            "import QtQuick\nimport Quillmote.Motion\nCardBackground { width: 440; height: 404 }", QUrl());
        background_.reset(qobject_cast<QQuickItem*>(component.create()));
        QVERIFY2(background_, qPrintable(component.errorString()));
        window_ = std::make_unique<QQuickWindow>();
        window_->setColor(cardColor);
        window_->resize(440, 404);
        background_->setParentItem(window_->contentItem());
        window_->show();
        QVERIFY(activate(*window_));
    }
    void cleanup() {
        reduceMotion(false);
        background_.reset();
        window_.reset();
    }

    void drawsWhileActiveAndStopsWhileInactive() {
        QVERIFY(background_->property("drawing").toBool());
        QVERIFY2(framesInASecond() >= 5, "a running background draws on every refresh");

        QWindow other;
        other.resize(100, 100);
        other.show();
        QVERIFY(activate(other));
        QVERIFY(!background_->property("drawing").toBool());
        settle();
        QCOMPARE(framesInASecond(), 0);

        QVERIFY(activate(*window_));
        QVERIFY(framesInASecond() >= 5);
    }

    void reducedMotionShowsAStillPicture() {
        reduceMotion(true);
        QVERIFY(!background_->property("drawing").toBool());
        settle();
        QCOMPARE(framesInASecond(), 0);

        // Still a picture, not the bare card: it differs from the card's colour and from
        // one place to another.
        const QImage picture = window_->grabWindow();
        QVERIFY(!picture.isNull());
        const QColor centre = picture.pixelColor(220, 202);
        const QColor side = picture.pixelColor(60, 300);
        QVERIFY2(centre != cardColor || side != cardColor, "the picture is drawn");
        QVERIFY(centre != side);

        reduceMotion(false);
        QVERIFY(framesInASecond() >= 5);
    }

    // Speed 0 is a finished batch: the picture slows for 5 s, then no more frames until the
    // next batch asks for a speed again.
    void comesToRestFiveSecondsAfterFinishingAndResumesWithANewBatch() {
        background_->setProperty("speed", 0.0);
        QTest::qWait(3500);
        QVERIFY2(framesInASecond() >= 5, "still slowing down 4 s after finishing");
        QTRY_VERIFY_WITH_TIMEOUT(!background_->property("drawing").toBool(), 1500);
        settle();
        QCOMPARE(framesInASecond(), 0);

        background_->setProperty("speed", 0.15);
        QVERIFY(background_->property("drawing").toBool());
        QVERIFY(framesInASecond() >= 5);
    }

    void restartsItsRestWhenTheSpeedChangesOnTheWay() {
        background_->setProperty("speed", 0.0);
        QTest::qWait(3000);
        background_->setProperty("speed", 0.15);
        background_->setProperty("speed", 0.0);
        QTest::qWait(3000);
        QVERIFY2(background_->property("drawing").toBool(), "a new rest lasts its own 5 s");
    }

    void dimsBehindWorkWithAFade_data() {
        QTest::addColumn<bool>("reduced");
        QTest::newRow("motion") << false;
        QTest::newRow("reduced motion") << true;
    }
    void dimsBehindWorkWithAFade() {
        QFETCH(bool, reduced);
        reduceMotion(reduced);
        QCOMPARE(background_->opacity(), 1.0);

        background_->setProperty("idle", false);
        QTest::qWait(200);
        QVERIFY(background_->opacity() < 1.0 && background_->opacity() > 0.35);
        QTRY_COMPARE_WITH_TIMEOUT(background_->opacity(), 0.35, 400);

        background_->setProperty("idle", true);
        QTRY_COMPARE_WITH_TIMEOUT(background_->opacity(), 1.0, 600);
    }

    // The cursor near the right edge turns the view towards it; away from the window the
    // view eases back to the centre.
    void steersTowardsThePointer() {
        const auto* picture = background_->findChild<QQuickItem*>("picture");
        QVERIFY(picture);
        auto steer = [picture] { return picture->property("steer").toPointF(); };
        QCursor::setPos(window_->screen(), window_->mapToGlobal(QPoint(430, 202)));
        // The target is (0.25 × 210/202, 0); the view gets most of the way in 1.5 s.
        QTRY_VERIFY_WITH_TIMEOUT(steer().x() > 0.2, 3000);
        QVERIFY(qAbs(steer().y()) < 0.02);

        QCursor::setPos(window_->screen(), window_->mapToGlobal(QPoint(600, 600)));
        QTRY_VERIFY_WITH_TIMEOUT(steer().x() < 0.02, 4000);
    }

    // The shader's last argument and its two colours follow the appearance.
    void appearance_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<double>("light");
        QTest::addColumn<QColor>("mint");
        QTest::newRow("light") << false << 1.0 << QColor(0x2e, 0xc2, 0x7e);
        QTest::newRow("dark") << true << 0.0 << QColor(0x57, 0xe3, 0x89);
    }
    void appearance() {
        QFETCH(bool, dark);
        QFETCH(double, light);
        QFETCH(QColor, mint);
        background_->setProperty("dark", dark);
        const auto* picture = background_->findChild<QQuickItem*>("picture");
        QVERIFY(picture);
        QCOMPARE(picture->property("light").toDouble(), light);
        QCOMPARE(picture->property("teal").value<QColor>(), QColor(0x21, 0x90, 0xa4));
        QCOMPARE(picture->property("mint").value<QColor>(), mint);
    }

    void neitherTakesThePointerNorShowsToAssistiveTechnology() {
        QVERIFY(!background_->isEnabled());
        QQmlExpression ignored(qmlContext(background_.get()), background_.get(), "Accessible.ignored");
        QCOMPARE(ignored.evaluate(), QVariant(true));
    }
};

QTEST_MAIN(CardBackgroundTest)
#include "tst_card_background.moc"
