// The card background's speed for every phase of the batch.

#include "window/shell/BackgroundPace.h"

#include <QTest>

using namespace quillmote;

// Checks backgroundSpeed() against a table of phases: full speed while idle, 0.15 while checking,
// compressing or stopped at a problem, and a standstill once finished.
Q_DECLARE_METATYPE(quillmote::Phase)

class BackgroundPaceTest : public QObject {
    Q_OBJECT

private slots:
    void speed_data() {
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<double>("speed");

        QTest::newRow("idle") << Phase::idle() << 1.0;
        QTest::newRow("checking") << Phase::checking() << 0.15;
        QTest::newRow("compressing") << Phase::compressing(3, 10) << 0.15;
        QTest::newRow("problem") << Phase::problem(Problem::locked()) << 0.15;
        QTest::newRow("finished") << Phase::finished() << 0.0;
    }
    void speed() {
        QFETCH(Phase, phase);
        QFETCH(double, speed);
        // The comparison of doubles is relative, so an expected 0.0 passes only for exactly zero.
        QCOMPARE(backgroundSpeed(phase), speed);
    }
};

QTEST_APPLESS_MAIN(BackgroundPaceTest)
#include "tst_background_pace.moc"
