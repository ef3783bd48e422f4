// A flight's pace and path, and where the results list says its tiles are.

#include "motion/Easing.h"
#include "motion/FileMotion.h"
#include "motion/ResultLocations.h"

#include <QTest>

#include <cmath>

using namespace quillmote;

// Checks the timing curve, the flights that follow it and the lookup of where a flight ends. A
// FileMotion keeps its origin, start and duration, while the destination is passed in with each
// call to position(), which moves by the eased share of the way. That destination comes from
// visibleDestination(), which reads the viewport and icon rectangles that
// ResultLocations::reduce() has gathered. Times are plain numbers given by the tests, so nothing
// here waits for a clock.
class FileMotionTest : public QObject {
    Q_OBJECT

private slots:
    void easingCoversMostOfTheDistanceEarly_data() {
        QTest::addColumn<double>("progress");
        QTest::addColumn<double>("expected");
        QTest::addColumn<double>("within");

        QTest::newRow("start") << 0.0 << 0.0 << 0.0;
        QTest::newRow("a tenth") << 0.1 << 0.27 << 0.01;
        QTest::newRow("a quarter") << 0.25 << 0.78 << 0.01;
        QTest::newRow("half") << 0.5 << 0.95 << 0.01;
        QTest::newRow("three quarters") << 0.75 << 0.99 << 0.01;
        // A tolerance of 0 asks for exactly 0 and 1 at the ends and beyond them, so that an icon
        // neither starts nor stops slightly off its place.
        QTest::newRow("end") << 1.0 << 1.0 << 0.0;
        QTest::newRow("before the start") << -0.5 << 0.0 << 0.0;
        QTest::newRow("after the end") << 1.5 << 1.0 << 0.0;
        // NaN fails every ordered comparison, so a plain clamp could let it through; it has to
        // count as not yet started.
        QTest::newRow("not a number") << std::nan("") << 0.0 << 0.0;
    }

    void easingCoversMostOfTheDistanceEarly() {
        QFETCH(double, progress);
        QFETCH(double, expected);
        QFETCH(double, within);
        QVERIFY2(std::abs(easing()(progress) - expected) <= within,
                 qPrintable(QString::number(easing()(progress))));
    }

    // The curve's own points, from its parameter: whatever x the solver is given, the y it
    // returns must be the curve's y there, to far under a thousandth.
    void easingLiesOnTheCurve() {
        // Choosing s gives a point of the curve without solving for it: s = 0.5 gives x = 0.245
        // and y = 0.77, and the solver must get from that x back to that y. The ends are left out
        // here because the table above has them.
        for (int step = 1; step < 1000; ++step) {
            const double s = step / 1000.0;
            const double t = 1 - s;
            const double x = 3 * t * t * s * 0.32 + s * s * s;
            // The control points are (0.32, 0.72) and (0, 1). The second adds nothing to x, which
            // is why x has one term fewer than y.
            const double y = 3 * t * t * s * 0.72 + 3 * t * s * s + s * s * s;
            QVERIFY2(std::abs(easing()(x) - y) < 1e-5, qPrintable(QStringLiteral("at s = %1").arg(s)));
        }
    }

    void positionRunsFromOriginToDestination_data() {
        QTest::addColumn<double>("at");
        QTest::addColumn<QPointF>("expected");

        // Started at 10 s, 1 s long, from (0, 0) to (100, 0).
        QTest::newRow("before the start") << 9.0 << QPointF(0, 0);
        QTest::newRow("at the start") << 10.0 << QPointF(0, 0);
        // The eased share at half time is about 0.955, so the icon is at 95.5 of 100; the
        // tolerance of 0.1 allows for the rounded figure.
        QTest::newRow("half way in time") << 10.5 << QPointF(95.5, 0);
        QTest::newRow("at the end") << 11.0 << QPointF(100, 0);
        QTest::newRow("long after") << 50.0 << QPointF(100, 0);
    }

    void positionRunsFromOriginToDestination() {
        QFETCH(double, at);
        QFETCH(QPointF, expected);
        const FileMotion motion = FileMotion::make({0, 0}, 10, 1);
        const QPointF position = motion.position(at, {100, 0});
        QVERIFY2(std::abs(position.x() - expected.x()) < 0.1, qPrintable(QString::number(position.x())));
        QCOMPARE(position.y(), expected.y());
    }

    void endsAreExact() {
        const FileMotion motion = FileMotion::make({3.3, 7.7}, 2, 0.62);
        QCOMPARE(motion.position(1.99, {16.1, 16.9}), QPointF(3.3, 7.7));
        // Asking at end() itself, 2 + 0.62, must give the destination although the sum and the
        // division by the duration may round.
        QCOMPARE(motion.position(motion.end(), {16.1, 16.9}), QPointF(16.1, 16.9));
    }

    // A destination that moves is followed with the same pace: the icon jumps by the eased
    // share of the move.
    void aMovingDestinationIsFollowed() {
        const FileMotion motion = FileMotion::make({0, 0}, 0, 1);
        const QPointF before = motion.position(0.25, {100, 0});
        const QPointF after = motion.position(0.25, {100, 40});
        QCOMPARE(after.x(), before.x());
        // The origin's y is 0, so the whole difference is the eased share of 40, about 31. The x
        // stays as it was because the destination moved only in y.
        QVERIFY(std::abs(after.y() - easing()(0.25) * 40) < 1e-9);
    }

    void waitsAreNeverNegative() {
        const FileMotion motion = FileMotion::make({0, 0}, 10.3, 0.62);
        // 10.3 - 10 is not exactly 0.3 in binary, hence the fuzzy comparison.
        QVERIFY(qFuzzyCompare(motion.timeUntilStart(10), 0.3));
        QCOMPARE(motion.timeUntilStart(10.3), 0.0);
        QCOMPARE(motion.timeUntilStart(12), 0.0);
        QVERIFY(qFuzzyCompare(motion.remaining(10), 0.92));
        // Qt's fuzzy comparison is relative and has no tolerance against 0, so a tiny rounding
        // remainder, positive or negative, would fail here.
        QCOMPARE(motion.remaining(10.92), 0.0);
        QCOMPARE(motion.remaining(20), 0.0);
    }

    void equalNumbersAreStillTwoFlights() {
        const FileMotion first = FileMotion::make({1, 2}, 5, 0.66);
        const FileMotion second = FileMotion::make({1, 2}, 5, 0.66);
        // Each make() gives a new id and equality includes it, so two files that leave the same
        // place at the same time are not taken for one flight.
        QVERIFY(first.id != second.id);
        QVERIFY(!(first == second));
        QCOMPARE(first, first);
    }

    void laterValuesWinTheFold() {
        const QUrl a("file:///out/a-small.pdf");
        ResultLocations value;
        ResultLocations::reduce(value, {.viewport = QRectF(0, 0, 300, 200), .icons = {}});
        // A missing viewport means nothing new is known and leaves the earlier one in place; icons
        // are merged by URL, so the next call replaces only the rectangle of the same file.
        ResultLocations::reduce(value, {.viewport = std::nullopt, .icons = {{a, QRectF(0, 0, 56, 56)}}});
        ResultLocations::reduce(value, {.viewport = std::nullopt, .icons = {{a, QRectF(100, 0, 56, 56)}}});
        QCOMPARE(value.viewport, std::optional(QRectF(0, 0, 300, 200)));
        QCOMPARE(value.icons.value(a), QRectF(100, 0, 56, 56));
        // An empty icon map likewise removes nothing, so the one icon is still there afterwards.
        ResultLocations::reduce(value, {.viewport = QRectF(0, 10, 300, 100), .icons = {}});
        QCOMPARE(value.viewport, std::optional(QRectF(0, 10, 300, 100)));
        QCOMPARE(value.icons.size(), 1);
    }

    void destinationIsTheIconCentreWhileItIsInView_data() {
        QTest::addColumn<QRectF>("icon");
        QTest::addColumn<std::optional<QRectF>>("viewport");
        QTest::addColumn<std::optional<QPointF>>("expected");

        const std::optional<QRectF> view = QRectF(0, 100, 300, 200);
        QTest::newRow("inside") << QRectF(50, 150, 56, 56) << view << std::optional(QPointF(78, 178));
        // The centre is (50 + 28, 72 + 28) = (78, 100), just on the top edge, which counts as in
        // view.
        QTest::newRow("centre on the top edge")
            << QRectF(50, 72, 56, 56) << view << std::optional(QPointF(78, 100));
        // 272 + 28 = 300 is the viewport's bottom, 100 + 200, and is already outside.
        // QRectF::contains() would accept a point on this edge.
        QTest::newRow("centre on the bottom edge")
            << QRectF(50, 272, 56, 56) << view << std::optional<QPointF>();
        QTest::newRow("centre on the right edge")
            << QRectF(272, 150, 56, 56) << view << std::optional<QPointF>();
        QTest::newRow("scrolled away") << QRectF(50, 400, 56, 56) << view << std::optional<QPointF>();
        QTest::newRow("no viewport") << QRectF(50, 150, 56, 56) << std::optional<QRectF>()
                                     << std::optional<QPointF>();
        // The icon's centre is the viewport's own corner (0, 100), yet a viewport without width
        // shows nothing.
        QTest::newRow("empty viewport")
            << QRectF(0, 100, 0, 0) << std::optional(QRectF(0, 100, 0, 200)) << std::optional<QPointF>();
    }

    void destinationIsTheIconCentreWhileItIsInView() {
        QFETCH(QRectF, icon);
        QFETCH(std::optional<QRectF>, viewport);
        QFETCH(std::optional<QPointF>, expected);
        const QUrl url("file:///out/a-small.pdf");
        const ResultLocations locations{.viewport = viewport, .icons = {{url, icon}}};
        QCOMPARE(visibleDestination(url, locations), expected);
        // A file whose tile has reported no rectangle has no destination, whatever the viewport
        // is.
        QCOMPARE(visibleDestination(QUrl("file:///out/other.pdf"), locations), std::optional<QPointF>());
    }
};

QTEST_GUILESS_MAIN(FileMotionTest)
#include "tst_file_motion.moc"
