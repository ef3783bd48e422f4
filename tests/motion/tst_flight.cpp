// One flying icon on a clock the test moves: when it is drawn, where, what it carries and
// when it reports its landing.

#include "motion/Flight.h"
#include "tests/support/ManualClock.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace quillmote;

namespace {

// Drives one Flight through its life on a ManualClock, so no test waits for real time. Each test
// builds a Scene of its own, and make() launches a one-second flight from (0, 0) that starts a
// given delay after the clock's current time. From then on the flight acts only when the test
// advances the clock or calls a setter. Each landing it reports puts its image in Scene's
// landings, so tests check how often it landed and what it carried.
QImage solid(QColor color) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A flight and what it has reported, its preview's image changeable from the test.
struct Scene {
    // The flight, declared last, is destroyed first, while the clock, image and list it works with
    // still exist.
    ManualClock clock;
    QImage previewImage = solid(Qt::red);
    QList<QImage> landings;
    std::unique_ptr<Flight> flight;

    // Without a preview, the generic icon flies.
    void make(double startsIn, std::optional<QPointF> destination, bool hasLanded = false,
              bool withPreview = true) {
        Flight::ImageSource preview;
        if (withPreview) {
            // Reads the member at each call, so a test that replaces previewImage changes what the
            // flight would get if it asked again.
            preview = [this] { return previewImage; };
        }
        flight = std::make_unique<Flight>(
            clock, Flight::Plan{.motion = FileMotion::make({0, 0}, clock.now() + startsIn, 1),
                                .destination = destination,
                                .size = 56,
                                .preview = preview,
                                .hasLanded = hasLanded,
                                .onLanding = [this](const QImage& image) { landings << image; }});
        // A flight due now without a destination has already reported a landing when make()
        // returns.
        flight->launch();
    }
};

}  // namespace

class FlightTest : public QObject {
    Q_OBJECT

private slots:
    void aFlightWithoutDestinationLandsAtOnceAndAgainAtItsEnd() {
        Scene scene;
        scene.make(0, std::nullopt);
        QCOMPARE(scene.landings.size(), 1);
        QCOMPARE(scene.landings.first(), scene.previewImage);
        scene.clock.advance(0.5);
        QVERIFY(!scene.flight->inAir());
        QCOMPARE(scene.flight->drawnPosition(scene.clock.now()), std::optional<QPointF>());
        // The clock now stands at 1.1, past the end at 1, so the second report is due. At 0.5
        // there was only the first.
        scene.clock.advance(0.6);
        QCOMPARE(scene.landings.size(), 2);
    }

    void aFlightWithNeitherDestinationNorPreviewLandsAtOnceWithNoImage() {
        Scene scene;
        scene.make(0, std::nullopt, false, false);
        QCOMPARE(scene.landings.size(), 1);
        QVERIFY(scene.landings.first().isNull());
        scene.clock.advance(1);
        QVERIFY(!scene.flight->inAir());
        QVERIFY(!scene.flight->hasImage());
        QCOMPARE(scene.landings.size(), 2);
        QVERIFY(scene.landings.last().isNull());
    }

    void aLaterFlightWaitsUndrawnThenCarriesTheImageOfItsStart() {
        Scene scene;
        scene.make(0.5, QPointF(100, 0));
        // The spy is attached after the launch, so it counts just the change at the start time.
        QSignalSpy inAir(scene.flight.get(), &Flight::inAirChanged);
        scene.clock.advance(0.49);
        QVERIFY(!scene.flight->inAir());
        QVERIFY(!scene.flight->drawnPosition(scene.clock.now()));
        scene.clock.advance(0.01);
        QVERIFY(scene.flight->inAir());
        QCOMPARE(inAir.count(), 1);
        const QImage carried = scene.previewImage;
        scene.previewImage = solid(Qt::blue);  // a thumbnail that arrives in mid-air
        scene.clock.advance(0.5);
        const auto halfWay = scene.flight->drawnPosition(scene.clock.now());
        // Half the time is not half the way: 95.5 of 100 points are covered, as the motion slows
        // towards its end.
        QVERIFY(halfWay && std::abs(halfWay->x() - 95.5) < 0.1);
        QCOMPARE(scene.flight->image(), carried);
        QVERIFY(scene.landings.isEmpty());
        scene.clock.advance(0.5);
        // The landing hands over the red image taken at the start, not the blue one that arrived
        // later.
        QCOMPARE(scene.landings, QList<QImage>{carried});
    }

    // Each frame asks the clock: a frame that comes late finds the icon where it belongs,
    // not a step further along from where the last frame left it.
    void aLateFrameFindsTheIconWhereItBelongs() {
        Scene scene;
        scene.make(0, QPointF(100, 0));
        scene.clock.advance(0);
        const double start = scene.clock.now();
        const auto early = scene.flight->drawnPosition(start + 0.1);
        // One jump of half a second with no frame in between. The position must match what the
        // motion gives for that moment.
        scene.clock.advance(0.5);
        QCOMPARE(scene.flight->drawnPosition(start + 0.5),
                 scene.flight->motion().position(start + 0.5, {100, 0}));
        QCOMPARE(scene.flight->position(), scene.flight->motion().position(scene.clock.now(), {100, 0}));
        // Asking again for an earlier time gives the earlier answer, so drawing leaves no trace in
        // the flight.
        QCOMPARE(scene.flight->drawnPosition(start + 0.1), early);
    }

    void aDestinationGoneInMidAirLandsThere() {
        Scene scene;
        scene.make(0, QPointF(100, 0));
        scene.clock.advance(0.3);
        const QImage carried = scene.previewImage;
        scene.previewImage = solid(Qt::green);
        QSignalSpy moves(scene.flight.get(), &Flight::destinationChanged);
        scene.flight->setDestination(QPointF(120, 10));  // still there: moved, no landing
        // Setting the same point again is no change and sends no second signal.
        scene.flight->setDestination(QPointF(120, 10));
        QCOMPARE(moves.count(), 1);
        QVERIFY(scene.landings.isEmpty());
        // Losing the destination ends the flight at once, at 0.3 of its second, without the clock
        // moving.
        scene.flight->setDestination(std::nullopt);
        QCOMPARE(scene.landings, QList<QImage>{carried});
        QVERIFY(!scene.flight->inAir());
        scene.flight->setLanded(true);
        // A destination that comes back does not put a landed flight in the air again.
        scene.flight->setDestination(QPointF(100, 0));
        QVERIFY(!scene.flight->inAir());
    }

    void aLandedFlightNeitherDrawsNorReports() {
        Scene scene;
        // Without hasLanded, this flight would report at once and again at 1. The clock goes to 2
        // to pass both moments.
        scene.make(0, std::nullopt, true);
        scene.clock.advance(2);
        QVERIFY(!scene.flight->hasStarted());
        QVERIFY(!scene.flight->inAir());
        QVERIFY(scene.landings.isEmpty());
    }

    void aFlightRemovedInMidAirNeverReports() {
        Scene scene;
        scene.make(0, QPointF(100, 0));
        scene.clock.advance(0.5);
        scene.flight.reset();
        scene.clock.advance(1);
        QVERIFY(scene.landings.isEmpty());
        // Destroying the flight must also withdraw its wait from the clock, or the wait would
        // outlive the flight it was made for.
        QCOMPARE(scene.clock.pendingWaits(), 0u);
    }
};

QTEST_GUILESS_MAIN(FlightTest)
#include "tst_flight.moc"
