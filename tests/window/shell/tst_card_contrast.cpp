// The words of the card keep 4.5:1 against what they are read over, light and dark: the
// secondary text against the brightest point of the card's moving background over a spread
// of its frames, and the prominent button's white title against its fill.

#include "tests/window/QuickTestModules.h"
#include "window/controls/Appearance.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double wantedRatio = 4.5;

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& color) {
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// A translucent colour as it is drawn over an opaque one.
QColor over(const QColor& top, const QColor& below) {
    const double a = top.alphaF();
    return QColor::fromRgbF(float(a * top.redF() + (1 - a) * below.redF()),
                            float(a * top.greenF() + (1 - a) * below.greenF()),
                            float(a * top.blueF() + (1 - a) * below.blueF()));
}

// The card's background drawn by its shader at the frame the test sets, and a prominent button.
const char* scene = R"(
import QtQuick
import Quillmote.Motion
import Quillmote.Window

Rectangle {
    width: 440
    height: 404
    color: appearance.windowBackground

    property real time: 0
    property real drift: 0
    property point steer: Qt.point(0, 0)

    CardBackgroundModel {
        id: model
        dark: appearance.dark
    }
    ShaderEffect {
        anchors.fill: parent
        readonly property size viewSize: Qt.size(width, height)
        readonly property real time: parent.time
        readonly property real drift: parent.drift
        readonly property point steer: parent.steer
        readonly property color teal: model.teal
        readonly property color mint: model.mint
        readonly property real light: model.light
        readonly property real radius: 16
        fragmentShader: "qrc:/Quillmote/Motion/lightTunnel.frag.qsb"
    }
    GlassButton {
        objectName: "button"
        x: 0
        y: parent.height + 10
        prominent: true
        text: "Retry"
    }
}
)";

struct Scene {
    std::unique_ptr<quillmote::Appearance> appearance;
    std::unique_ptr<QQuickView> view;
};

}  // namespace

class CardContrast : public QObject {
    Q_OBJECT

    // Light as the desktop's own palette is, or dark when its window colour is dark; no
    // portal answers on the test's bus.
    static Scene show(bool dark) {
        QPalette palette = QGuiApplication::palette();
        palette.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x20) : QColor(0xf0, 0xf0, 0xf0));
        QGuiApplication::setPalette(palette);
        Scene shown{std::make_unique<quillmote::Appearance>(), std::make_unique<QQuickView>()};
        quillmote::test::findModulesInResources(*shown.view->engine());
        shown.view->rootContext()->setContextProperty(QStringLiteral("appearance"), shown.appearance.get());
        QQmlComponent component(shown.view->engine());
        component.setData(scene, QUrl(QStringLiteral("qrc:/contrast/Scene.qml")));
        auto* root = qobject_cast<QQuickItem*>(component.create());
        if (!root) {
            qWarning() << component.errors();
            return shown;
        }
        shown.view->setContent(QUrl(), &component, root);
        shown.view->resize(440, 460);
        shown.view->show();
        return shown;
    }

private slots:
    void initTestCase() { quillmote::test::useApplicationStyle(); }

    void secondaryTextOverTheBrightestFrame_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void secondaryTextOverTheBrightestFrame() {
        QFETCH(bool, dark);
        const Scene shown = show(dark);
        QVERIFY(shown.view->rootObject());
        QCOMPARE(shown.appearance->dark(), dark);
        QVERIFY(QTest::qWaitForWindowExposed(shown.view.get()));
        QQuickItem* root = shown.view->rootObject();

        // The rings repeat every 0.2 of time and the streaks turn once in about 9 of drift;
        // the pointer steers up to a quarter of the card either way.
        QColor brightest = shown.appearance->windowBackground();
        for (double time = 0; time < 0.2; time += 0.05) {
            for (double drift = 0; drift < 9; drift += 1.5) {
                for (const QPointF steer : {QPointF(0, 0), QPointF(0.25, 0.25), QPointF(-0.25, 0.25),
                                            QPointF(0.25, -0.25), QPointF(-0.25, -0.25)}) {
                    root->setProperty("time", time);
                    root->setProperty("drift", drift);
                    root->setProperty("steer", steer);
                    const QImage frame = shown.view->grabWindow();
                    // Inside the card's rim and corners, where words can stand.
                    for (int y = 16; y < 404 - 16; ++y) {
                        for (int x = 16; x < 440 - 16; ++x) {
                            const QColor pixel = frame.pixelColor(x, y);
                            if (luminance(pixel) > luminance(brightest)) {
                                brightest = pixel;
                            }
                        }
                    }
                }
            }
        }
        QVERIFY2(brightest != shown.appearance->windowBackground(), "the background drew no light");
        const QColor text = over(shown.appearance->secondaryText(), brightest);
        const double ratio = contrast(text, brightest);
        qInfo("secondary text %s over %s: %.2f:1", qPrintable(text.name()), qPrintable(brightest.name()),
              ratio);
        QVERIFY2(ratio >= wantedRatio, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
    }

    void whiteOnTheProminentButton_data() { secondaryTextOverTheBrightestFrame_data(); }
    void whiteOnTheProminentButton() {
        QFETCH(bool, dark);
        const Scene shown = show(dark);
        QVERIFY(shown.view->rootObject());
        QVERIFY(QTest::qWaitForWindowExposed(shown.view.get()));
        auto* button = shown.view->rootObject()->findChild<QQuickItem*>(QStringLiteral("button"));
        QVERIFY(button);
        const QImage frame = shown.view->grabWindow();
        // Beside the title, inside the pill's round end.
        const QPointF inside = button->mapToScene(QPointF(button->height() / 2, button->height() / 2));
        const QColor fill = frame.pixelColor(inside.toPoint());
        const double ratio = contrast(Qt::white, fill);
        qInfo("white on %s: %.2f:1", qPrintable(fill.name()), ratio);
        QVERIFY2(ratio >= wantedRatio, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
    }
};

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    CardContrast test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_card_contrast.moc"
