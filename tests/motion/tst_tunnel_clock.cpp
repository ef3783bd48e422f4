// The card background's clock: how it advances, caps long gaps, never runs backwards, eases
// its rate towards the requested speed and the steering towards the pointer; and how the
// pointer is measured over the background.

#include "motion/TunnelClock.h"

#include <QTest>

#include <cmath>
#include <optional>
#include <vector>

using namespace quillmote;

namespace {

// Feeds the clock lists of frames, each with a time, a requested speed and an optional pointer,
// and checks the frame, rate and last time that result. Single steps are compared with exact
// values from the easing formulas; longer runs at 60 Hz check where rate and steering settle. A
// clock's first advance only sets its starting time, so the runs begin with one before anything is
// measured. The conversion of a pointer position to steering coordinates is tested apart, without
// a clock.
struct Step {
    double at;
    double speed;
    std::optional<QPointF> pointer;
};
using Steps = std::vector<Step>;

// Leaves room for rounding, as 100.05 − 100 is not exactly 0.05 in binary.
constexpr double tolerance = 1e-9;

TunnelClock run(const Steps& steps) {
    TunnelClock clock;
    for (const Step& step : steps) {
        clock.advance(step.at, step.speed, step.pointer);
    }
    return clock;
}

// Frames at 60 Hz for `seconds`, starting one frame after `from`.
double runFor(TunnelClock& clock, double from, double seconds, double speed, std::optional<QPointF> pointer) {
    // Adding 0.5 rounds to the nearest frame, since the cast alone would cut a product just under
    // a whole number: 0.6 s gives 36 frames.
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    double at = from;
    for (int i = 1; i <= frames; ++i) {
        // Taken from the frame's number rather than summed, so rounding errors do not build up.
        at = from + i / 60.0;
        clock.advance(at, speed, pointer);
    }
    return at;
}

}  // namespace

Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(std::optional<QPointF>)

class TunnelClockTest : public QObject {
    Q_OBJECT

private slots:
    void advance_data() {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<double>("time");
        QTest::addColumn<double>("drift");
        QTest::addColumn<QPointF>("steer");
        QTest::addColumn<double>("rate");

        // One step of 0.05 s towards speed 0.15 and the pointer (1, 0), with the rate of that
        // step already eased: rate 1 − 0.85 (1 − e^(−0.05/0.8)), steering 0.25 (1 − e^(−0.05/0.6)).
        const double rate = 0.9485011033914544;
        // The step's 0.05 s times a tenth, or three tenths for the drift, times the new rate: 0.05
        // × 0.1 × 0.9485 ≈ 0.00474.
        const double time = 0.004742505516957273;
        const double drift = 0.014227516550871816;
        const QPointF steer(0.019988896342669177, 0);
        const Steps step{{100, 1, std::nullopt}, {100.05, 0.15, QPointF(1, 0)}};

        QTest::newRow("first frame: nothing moves")
            << Steps{{100, 0.15, QPointF(1, -0.5)}} << 0.0 << 0.0 << QPointF() << 1.0;
        QTest::newRow("one step of 0.05 s") << step << time << drift << steer << rate;
        QTest::newRow("a gap of 1 s counts as 0.05 s")
            << Steps{{100, 1, std::nullopt}, {101, 0.15, QPointF(1, 0)}} << time << drift << steer << rate;
        QTest::newRow("the same time again changes nothing")
            << Steps{step[0], step[1], {100.05, 0, QPointF(0, 1)}} << time << drift << steer << rate;
        QTest::newRow("an earlier time changes nothing")
            << Steps{step[0], step[1], {90, 0, QPointF(0, 1)}} << time << drift << steer << rate;
        // The step back to 99 moves nothing but becomes the last time, so 99.05 is 0.05 s later.
        // Had 100 been kept, that frame too would count as earlier and change nothing.
        QTest::newRow("after an earlier time the clock counts from it")
            << Steps{{100, 1, std::nullopt}, {99, 0, std::nullopt}, {99.05, 0.15, QPointF(1, 0)}} << time
            << drift << steer << rate;
        QTest::newRow("steering up at idle speed")
            << Steps{{0, 1, std::nullopt}, {0.05, 1, QPointF(0, -0.5)}} << 0.005 << 0.015
            << QPointF(0, -0.009994448171334588) << 1.0;
    }
    void advance() {
        QFETCH(Steps, steps);
        QFETCH(double, time);
        QFETCH(double, drift);
        QFETCH(QPointF, steer);
        QFETCH(double, rate);

        const TunnelClock clock = run(steps);
        QVERIFY2(qAbs(clock.frame().time - time) < tolerance,
                 qPrintable(QString::number(clock.frame().time)));
        QVERIFY2(qAbs(clock.frame().drift - drift) < tolerance,
                 qPrintable(QString::number(clock.frame().drift)));
        QVERIFY(qAbs(clock.frame().steer.x() - steer.x()) < tolerance);
        QVERIFY(qAbs(clock.frame().steer.y() - steer.y()) < tolerance);
        QVERIFY2(qAbs(clock.rate() - rate) < tolerance, qPrintable(QString::number(clock.rate())));
        // Holds for the rows that go back too: after 90 the last time is 90, not 100.05.
        QCOMPARE(clock.last(), std::optional<double>(steps.back().at));
    }

    void advanceReturnsTheNewFrame() {
        TunnelClock clock;
        clock.advance(0, 1, std::nullopt);
        const TunnelClock::Frame frame = clock.advance(0.02, 1, QPointF(1, 1));
        QCOMPARE(frame, clock.frame());
        QVERIFY(frame != TunnelClock::Frame{});
    }

    void idleSpeedAdvancesATenthAndDriftThreeTenthsPerSecond() {
        TunnelClock clock;
        clock.advance(0, 1, std::nullopt);
        runFor(clock, 0, 1, 1, std::nullopt);
        QVERIFY(qAbs(clock.frame().time - 0.1) < 1e-6);
        QVERIFY(qAbs(clock.frame().drift - 0.3) < 1e-6);
        QCOMPARE(clock.rate(), 1.0);
    }

    // A finished batch: the rate sinks to under 0.2% in the 5 s before the picture stops;
    // a new batch raises it again from there towards the working speed.
    void restAndResumption() {
        TunnelClock clock;
        clock.advance(0, 1, std::nullopt);
        double at = runFor(clock, 0, 5, 0, std::nullopt);
        // After 5 s the share left is e^(−5/0.8) ≈ 0.0019, just under the limit; an exponential
        // nears zero without reaching it.
        QVERIFY2(clock.rate() < 0.002, qPrintable(QString::number(clock.rate())));
        QVERIFY(clock.rate() > 0);

        const double timeAtRest = clock.frame().time;
        // The 30 s pause counts as a single 0.05 s step, so the rate has risen only to about 0.074
        // half a second later, and not all the way to 0.15.
        at = runFor(clock, at + 30, 0.5, 0.15, std::nullopt);
        QVERIFY(clock.frame().time > timeAtRest);
        const double halfway = clock.rate();
        QVERIFY(halfway > 0.002 && halfway < 0.15);
        runFor(clock, at, 5, 0.15, std::nullopt);
        QVERIFY(clock.rate() > halfway);
        QVERIFY(qAbs(clock.rate() - 0.15) < 0.002);
    }

    void steeringFollowsThePointerAndReturnsWithoutIt() {
        TunnelClock clock;
        clock.advance(0, 1, std::nullopt);
        double at = runFor(clock, 0, 10, 1, QPointF(0.5, 0));
        // The target is a quarter of the pointer, 0.5 × 0.25 = 0.125, and 10 s is over sixteen
        // time constants of 0.6 s.
        QVERIFY(qAbs(clock.frame().steer.x() - 0.125) < 1e-6);
        QVERIFY(qAbs(clock.frame().steer.y()) < 1e-12);

        at = runFor(clock, at, 0.6, 1, std::nullopt);
        // One time constant: about 37% of the way back remains.
        QVERIFY(qAbs(clock.frame().steer.x() - 0.125 * std::exp(-1.0)) < 1e-3);
        runFor(clock, at, 10, 1, std::nullopt);
        QVERIFY(qAbs(clock.frame().steer.x()) < 1e-6);
    }

    void pointer_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<std::optional<QPointF>>("position");
        QTest::addColumn<std::optional<QPointF>>("expected");

        const QSizeF card(440, 404);
        QTest::newRow("centre") << card << std::optional(QPointF(220, 202)) << std::optional(QPointF(0, 0));
        // The scale is half the card's height of 404: (321 − 220) / 202 = 0.5.
        QTest::newRow("101 right of the centre, scale 202")
            << card << std::optional(QPointF(321, 202)) << std::optional(QPointF(0.5, 0));
        // Both axes share the scale 202, so x passes −1 at the left edge of the wider card.
        QTest::newRow("top-left corner is inside")
            << card << std::optional(QPointF(0, 0)) << std::optional(QPointF(-220.0 / 202, -1));
        // The left and top edges belong to the card, the right and bottom ones do not.
        QTest::newRow("on the right edge is outside")
            << card << std::optional(QPointF(440, 202)) << std::optional<QPointF>();
        QTest::newRow("on the bottom edge is outside")
            << card << std::optional(QPointF(220, 404)) << std::optional<QPointF>();
        QTest::newRow("left of the area")
            << card << std::optional(QPointF(-1, 202)) << std::optional<QPointF>();
        QTest::newRow("no active window") << card << std::optional<QPointF>() << std::optional<QPointF>();
        // Half a side would be 0.5; a scale of 1 gives 0.75 − 0.5 = 0.25 instead of 0.5.
        QTest::newRow("tiny area: scale at least 1")
            << QSizeF(1, 1) << std::optional(QPointF(0.75, 0.25)) << std::optional(QPointF(0.25, -0.25));
    }
    void pointer() {
        QFETCH(QSizeF, size);
        QFETCH(std::optional<QPointF>, position);
        QFETCH(std::optional<QPointF>, expected);
        // Qualified because the test method of the same name hides the function under test.
        QCOMPARE(quillmote::pointer(size, position), expected);
    }
};

QTEST_GUILESS_MAIN(TunnelClockTest)
#include "tst_tunnel_clock.moc"
