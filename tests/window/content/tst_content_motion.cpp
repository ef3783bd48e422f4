// The motion of the main area over a real batch, on a clock the test moves: the receipt of
// a new batch, the landings of its copies with their stagger, the tiles that are out of
// view, the departure of cleared results, files dropped onto a batch at work or over its
// finished copies, and reduce motion cutting everything short; and
// what follows the batch through it, the window's model and the spoken announcement.

#include "settings/BatchSettings.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ShellBatch.h"
#include "tests/support/TestJPEG.h"
#include "window/content/ContentModel.h"
#include "window/content/ContentMotion.h"
#include "window/status/ProblemAnnouncer.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillmote;

namespace {

constexpr double within = 1e-9;

FileScript failure(Compressor::Failure::Kind kind) {
    return FileScript{.end = FileScript::End::Failure, .failure = {kind, QStringLiteral("scripted")}};
}

// The motion and the window's model over a batch whose every file waits for the test to
// finish it.
struct Scene {
    ManualClock clock;
    ShellBatch shell;
    ContentMotion motion{clock};
    ContentModel content;

    explicit Scene(QSizeF dropSize = {408, 336}) {
        motion.setBatch(&shell.batch());
        motion.setDropSize(dropSize);
        content.setBatch(&shell.batch());
        content.setMotion(&motion);
        shell.engine.scripts.assign(8, FileScript{.end = FileScript::End::Hold});
    }

    QList<QUrl> sources(int count) {
        QList<QUrl> files;
        for (int file = 0; file < count; ++file) {
            files << shell.source(QStringLiteral("f%1.pdf").arg(file));
        }
        return files;
    }

    // Gives a copy of the file in work, with this first page when there is one, and waits
    // until the batch lists it.
    bool finishFile(const QByteArray& firstPage = {}) {
        const qsizetype before = shell.batch().results().size();
        if (!QTest::qWaitFor([&] { return shell.engine.calls.size() > static_cast<std::size_t>(before); })) {
            return false;
        }
        EngineCall& call = *shell.engine.calls.at(before);
        if (!firstPage.isEmpty()) {
            call.firstPageJPEG(firstPage);
        }
        call.writeCopy(2, 100);
        call.finish(2);
        return QTest::qWaitFor([&] { return shell.batch().results().size() > before; });
    }

    QUrl copy(int index) { return shell.batch().results().at(index).url; }

    // Every tile laid out in one visible row of 56-point icons.
    void showTiles() {
        ResultLocations locations{.viewport = QRectF(0, 70, 408, 200), .icons = {}};
        for (int index = 0; index < shell.batch().results().size(); ++index) {
            locations.icons.insert(copy(index), QRectF(20 + 100 * index, 100, 56, 56));
        }
        motion.setLocations(locations);
    }
};

}  // namespace

class ContentMotionTest : public QObject {
    Q_OBJECT

private slots:
    void dropsFlyFromTheDropPointIntoTheProgressRow() {
        Scene scene;
        QVERIFY(scene.content.drop(scene.sources(1), QPointF(120, 90)));
        const auto receipt = scene.motion.receipt();
        QVERIFY(receipt);
        QCOMPARE(receipt->origin, QPointF(120, 90));
        QCOMPARE(receipt->started, scene.clock.now());
        QCOMPARE(receipt->duration, 0.62);
        QVERIFY(scene.motion.receiptInFlight());
        scene.clock.advance(0.31);
        const auto midway = scene.motion.receiptFlight()->drawnPosition(scene.clock.now());
        QVERIFY(midway && midway->x() < 120 && midway->x() > 16);
        scene.clock.advance(0.32);
        QVERIFY(!scene.motion.receiptInFlight());
        QVERIFY(scene.motion.flights().isEmpty());
    }

    void chosenFilesFlyFromTheZoneCentreOrNotAtAll_data() {
        QTest::addColumn<QSizeF>("dropSize");
        QTest::addColumn<std::optional<QPointF>>("origin");

        QTest::newRow("laid out") << QSizeF(408, 336) << std::optional(QPointF(204, 168));
        QTest::newRow("never laid out") << QSizeF(0, 0) << std::optional<QPointF>();
    }

    void chosenFilesFlyFromTheZoneCentreOrNotAtAll() {
        QFETCH(QSizeF, dropSize);
        QFETCH(std::optional<QPointF>, origin);
        Scene scene(dropSize);
        scene.motion.setFollowsResults(false);
        scene.content.choose(scene.sources(2));
        QCOMPARE(scene.motion.receipt() ? std::optional(scene.motion.receipt()->origin) : std::nullopt,
                 origin);
        QVERIFY(scene.motion.followsResults());
    }

    // A drop that started no batch leaves its point behind for none: the next batch's files
    // fly from the zone's centre.
    void aDropThatStartsNoBatchLeavesNoPointBehind() {
        Scene scene;
        QVERIFY(!scene.content.drop({QUrl("https://example.org/a.pdf")}, QPointF(10, 10)));
        scene.shell.failToOpenFolder = true;
        scene.content.drop(scene.sources(1), QPointF(20, 30));
        QVERIFY(scene.shell.batch().hasSaveFailure());
        QVERIFY(!scene.motion.receipt());
        scene.shell.batch().clearSaveFailure();
        scene.shell.failToOpenFolder = false;

        scene.content.choose(scene.sources(1));
        QVERIFY(scene.motion.receipt());
        QCOMPARE(scene.motion.receipt()->origin, QPointF(204, 168));
    }

    // Only a new batch, from idle, makes a receipt; a problem ends it.
    void aReceiptBeginsOnlyWhenANewBatchStarts() {
        Scene scene;
        scene.shell.engine.scripts = {
            FileScript{.end = FileScript::End::Copy}, failure(Compressor::Failure::Kind::Locked),
            FileScript{.end = FileScript::End::Copy}, FileScript{.end = FileScript::End::Hold}};
        QList<bool> inFlight;  // at each change of the receipt
        connect(&scene.motion, &ContentMotion::receiptChanged, this,
                [&] { inFlight << scene.motion.receiptInFlight(); });

        scene.content.choose(scene.sources(3));
        QCOMPARE(inFlight, (QList<bool>{true}));
        QVERIFY(QTest::qWaitFor([&] { return scene.shell.batch().phase().isProblem(); }));
        QCOMPARE(inFlight, (QList<bool>{true, false}));

        scene.shell.batch().skipFile();  // problem to checking: the same batch goes on
        QVERIFY(QTest::qWaitFor([&] { return scene.shell.batch().phase().isFinished(); }));
        QCOMPARE(inFlight, (QList<bool>{true, false}));

        scene.shell.batch().clear();
        scene.content.choose(scene.sources(1));
        QCOMPARE(inFlight, (QList<bool>{true, false, true}));
        scene.shell.batch().stop();  // back to idle, with nothing to keep
        QCOMPARE(inFlight, (QList<bool>{true, false, true, false}));
    }

    // What hangs on the motion's following of the batch sees each change into a problem
    // once, before the batch stores it, with the files and the index already final.
    void eachProblemIsFollowedOnceWhileTheBatchStillHoldsTheOldPhase() {
        Scene scene;
        scene.shell.engine.scripts = {failure(Compressor::Failure::Kind::NotPDF),
                                      failure(Compressor::Failure::Kind::NotPDF)};
        QList<Problem> problems;
        QStringList filesAtProblem;
        bool sawOldPhase = true;
        connect(&scene.motion, &ContentMotion::phaseFollowed, this, [&](const Phase& next) {
            if (const Problem* problem = next.problem()) {
                problems << *problem;
                filesAtProblem << scene.content.currentFile();
                sawOldPhase = sawOldPhase && !scene.shell.batch().phase().isProblem();
            }
        });

        scene.content.choose({scene.shell.source("notes.txt"), scene.shell.source("b.pdf")});
        QVERIFY(QTest::qWaitFor([&] { return scene.shell.batch().phase().isProblem(); }));
        scene.shell.batch().retry();
        QVERIFY(QTest::qWaitFor([&] { return problems.size() == 2; }));
        QCOMPARE(problems, (QList<Problem>{Problem::notPDF("scripted"), Problem::notPDF("scripted")}));
        QCOMPARE(filesAtProblem, (QStringList{"notes.txt", "notes.txt"}));
        QVERIFY(sawOldPhase);
    }

    // A problem is spoken once the receipt has ended, whichever of the two was set up first.
    void aProblemIsAnnouncedOnceTheReceiptHasEnded_data() {
        QTest::addColumn<bool>("announcerFirst");
        QTest::newRow("announcer set up first") << true;
        QTest::newRow("motion set up first") << false;
    }

    void aProblemIsAnnouncedOnceTheReceiptHasEnded() {
        QFETCH(bool, announcerFirst);
        ManualClock clock;
        ShellBatch shell;
        shell.engine.scripts = {failure(Compressor::Failure::Kind::Locked)};
        ContentMotion motion{clock};
        motion.setDropSize({408, 336});
        ProblemAnnouncer announcer;
        if (announcerFirst) {
            announcer.setMotion(&motion);
        }
        motion.setBatch(&shell.batch());
        if (!announcerFirst) {
            announcer.setMotion(&motion);
        }
        QList<bool> inFlightWhenSpoken;
        connect(announcer.speaker(), &QObject::objectNameChanged, this,
                [&] { inFlightWhenSpoken << motion.receiptInFlight(); });

        shell.batch().start({shell.source("a.pdf")}, BatchSettings::stored());
        QVERIFY(motion.receiptInFlight());
        QVERIFY(QTest::qWaitFor([&] { return shell.batch().phase().isProblem(); }));
        QCOMPARE(inFlightWhenSpoken, (QList<bool>{false}));
    }

    void aResumedRunMakesNoReceipt() {
        Scene scene;
        scene.shell.engine.scripts = {FileScript{.end = FileScript::End::Failure,
                                                 .failure = {Compressor::Failure::Kind::Locked, "scripted"}},
                                      FileScript{.end = FileScript::End::Hold}};
        scene.content.choose(scene.sources(2));
        QVERIFY(scene.motion.receipt());
        QVERIFY(QTest::qWaitFor([&] { return scene.shell.batch().phase().isProblem(); }));
        QVERIFY(!scene.motion.receipt());  // a problem ends it at once
        scene.shell.batch().skipFile();
        QVERIFY(scene.shell.batch().phase().isChecking());
        QVERIFY(!scene.motion.receipt());
    }

    // The first copy, 0.3 s into the batch, waits for the receipt's end; the third file's
    // copy, added while a receipt is still present, 0.08 s beyond it.
    void copiesStartOnlyOnceTheReceiptHasArrived() {
        Scene scene;
        scene.content.choose(scene.sources(3));
        const double receiptEnd = scene.motion.receipt()->end();
        scene.clock.advance(0.3);
        QVERIFY(scene.finishFile());
        QCOMPARE(scene.motion.landing(scene.copy(0))->motion.started, receiptEnd);
        QCOMPARE(scene.motion.landing(scene.copy(0))->motion.origin, QPointF(16, 16));
        QCOMPARE(scene.motion.landing(scene.copy(0))->motion.duration, 0.66);

        scene.motion.finishFileMotion();
        scene.motion.beginReceipt();  // a receipt in the air again, as a new batch would have
        const double secondEnd = scene.motion.receipt()->end();
        QVERIFY(scene.finishFile());
        QCOMPARE(scene.motion.landing(scene.copy(1))->motion.started, secondEnd + 0.04);
        scene.motion.finishFileMotion();
        scene.motion.beginReceipt();
        const double thirdEnd = scene.motion.receipt()->end();
        QVERIFY(scene.finishFile());
        QVERIFY(std::abs(scene.motion.landing(scene.copy(2))->motion.started - (thirdEnd + 0.08)) < within);
    }

    void withoutReceiptCopiesStartWhenAddedUnlessAnEarlierOneStartsLater() {
        Scene scene(QSizeF(0, 0));
        scene.content.choose(scene.sources(4));
        QVERIFY(!scene.motion.receipt());
        QVERIFY(scene.finishFile());
        const double first = scene.clock.now();
        QCOMPARE(scene.motion.landing(scene.copy(0))->motion.started, first);
        scene.clock.advance(0.1);
        QVERIFY(scene.finishFile());
        QCOMPARE(scene.motion.landing(scene.copy(1))->motion.started, first + 0.1);

        // A receipt makes the next copy wait beyond its end; one added after the receipt
        // has landed, but before that start, starts with it.
        scene.motion.setDropSize({408, 336});
        scene.motion.beginReceipt();
        const double receiptEnd = scene.motion.receipt()->end();
        QVERIFY(scene.finishFile());
        const double waiting = scene.motion.landing(scene.copy(2))->motion.started;
        QVERIFY(std::abs(waiting - (receiptEnd + 0.08)) < within);
        scene.showTiles();
        scene.clock.advance(0.63);
        QVERIFY(!scene.motion.receipt());
        QVERIFY(scene.finishFile());
        QCOMPARE(scene.motion.landing(scene.copy(3))->motion.started, waiting);
    }

    void aCopyFliesOntoItsTileThenTheTileShowsItsPreview() {
        Scene scene(QSizeF(0, 0));
        scene.content.choose(scene.sources(2));
        QVERIFY(scene.finishFile());
        const QUrl url = scene.copy(0);
        QVERIFY(!scene.motion.landing(url)->hasLanded);
        scene.showTiles();
        scene.clock.advance(0);
        const Flight* flight = scene.motion.landingFlight(url);
        QVERIFY(flight);
        QCOMPARE(scene.motion.flights().size(), 1);
        QCOMPARE(flight->destination(), std::optional(QPointF(48, 128)));
        scene.clock.advance(0.33);
        QVERIFY(flight->inAir());
        QVERIFY(!scene.motion.landing(url)->hasLanded);
        scene.clock.advance(0.33);
        QVERIFY(scene.motion.landing(url)->hasLanded);
        QVERIFY(!flight->inAir());
        scene.clock.advance(0.039);
        QVERIFY(scene.motion.landing(url));
        scene.clock.advance(0.001);
        QVERIFY(!scene.motion.landing(url));
        QVERIFY(!scene.motion.hasLandings());
    }

    // It lands with the image its preview holds then, which the tile shows.
    void aTileOutOfViewLandsAtOnce() {
        Scene scene(QSizeF(0, 0));
        scene.content.choose(scene.sources(2));
        QVERIFY(scene.finishFile(testJPEG(60, 80)));
        const QUrl url = scene.copy(0);
        const std::shared_ptr<ResultPreview> preview = scene.shell.batch().results().at(0).preview;
        QVERIFY(QTest::qWaitFor([&] { return preview->hasImage(); }));
        scene.motion.setLocations(
            {.viewport = QRectF(0, 70, 408, 200), .icons = {{url, QRectF(20, 400, 56, 56)}}});
        scene.clock.advance(0);
        const auto landed = scene.motion.landing(url);
        QVERIFY(landed && landed->hasLanded);
        QCOMPARE(landed->landedImage, preview->image());
        QVERIFY(!scene.motion.landingFlight(url)->inAir());
        scene.clock.advance(0.04);
        QVERIFY(!scene.motion.landing(url));
    }

    void aTileScrolledAwayInMidAirLandsThen() {
        Scene scene(QSizeF(0, 0));
        scene.content.choose(scene.sources(2));
        QVERIFY(scene.finishFile());
        const QUrl url = scene.copy(0);
        scene.showTiles();
        scene.clock.advance(0.2);
        QVERIFY(scene.motion.landingFlight(url)->inAir());
        scene.motion.setLocations(
            {.viewport = QRectF(0, 70, 408, 200), .icons = {{url, QRectF(20, -100, 56, 56)}}});
        QVERIFY(scene.motion.landing(url)->hasLanded);
        QVERIFY(!scene.motion.landingFlight(url)->inAir());
        scene.clock.advance(1);  // the flight's own end is ignored
        QVERIFY(!scene.motion.landing(url));
    }

    // From the moment the results are emptied: the column at full opacity over the drop
    // zone at 12%; the column gone to 0 at 0.27 s; the zone brightening from 0.12 s, fully
    // opaque at 0.52 s, when the departure ends. Focus goes back to "Choose PDFs…".
    void clearingAFinishedBatchFadesItsResultsOut() {
        Scene scene(QSizeF(0, 0));
        scene.content.choose(scene.sources(1));
        QVERIFY(scene.finishFile());
        QVERIFY(QTest::qWaitFor([&] { return scene.shell.batch().phase().isFinished(); }));
        scene.clock.advance(1);
        scene.content.setClearFocused(true);
        const QList<SavedPDF> results = scene.shell.batch().results();
        QSignalSpy departures(&scene.motion, &ContentMotion::departureChanged);

        scene.shell.batch().clear();
        QVERIFY(scene.motion.departure());
        QCOMPARE(scene.motion.departure()->results.size(), results.size());
        QVERIFY(scene.content.showsDropZone() && scene.content.showsWorkingColumn() &&
                scene.content.departing());
        QCOMPARE(scene.content.title(), "1 PDF ready");
        QCOMPARE(scene.motion.departureOpacity(), 1.0);
        QCOMPARE(scene.motion.dropOpacity(), 0.12);
        QVERIFY(scene.content.takeChooseFocus());

        scene.clock.advance(0.12);
        QCOMPARE(scene.motion.dropOpacity(), 0.12);
        QVERIFY(scene.motion.departureOpacity() < 0.1);
        scene.clock.advance(0.15);
        QCOMPARE(scene.motion.departureOpacity(), 0.0);
        QVERIFY(scene.motion.dropOpacity() > 0.5 && scene.motion.dropOpacity() < 1);
        scene.clock.advance(0.249);
        QVERIFY(scene.motion.departure());
        scene.clock.advance(0.001);
        QVERIFY(!scene.motion.departure());
        QCOMPARE(scene.motion.dropOpacity(), 1.0);
        QVERIFY(!scene.content.showsWorkingColumn());
        QCOMPARE(scene.content.title(), "Quillmote");
        QCOMPARE(departures.count(), 2);
    }

    // Files dropped while cleared copies fade out start their batch at once; the copies go on
    // fading, now in the results list under the new batch's status.
    void droppingAgainLetsTheFadeRunOn() {
        Scene scene(QSizeF(0, 0));
        scene.content.choose(scene.sources(1));
        QVERIFY(scene.finishFile());
        QVERIFY(QTest::qWaitFor([&] { return scene.shell.batch().phase().isFinished(); }));
        scene.shell.batch().clear();
        scene.clock.advance(0.2);
        QVERIFY(scene.content.departing());
        QVERIFY(scene.content.drop(scene.sources(1), QPointF(10, 10)));
        QVERIFY(scene.motion.departure());
        QVERIFY(!scene.content.departing() && scene.content.resultsDeparting());
        QVERIFY(scene.content.showsStatus());
        QCOMPARE(scene.content.title(), "Checking");
        scene.clock.advance(0.32);
        QVERIFY(!scene.motion.departure());
        QVERIFY(!scene.content.resultsDeparting());
    }

    // Dropped over finished copies, files clear them with the fade of a clear and start a
    // batch of their own, flying in from where they were dropped.
    void aDropOverFinishedCopiesFadesThemOutAndFliesIn() {
        Scene scene;
        scene.content.choose(scene.sources(2));
        QVERIFY(scene.finishFile());
        QVERIFY(scene.finishFile());
        QVERIFY(QTest::qWaitFor([&] { return scene.shell.batch().phase().isFinished(); }));
        scene.clock.advance(2);
        const QList<QUrl> next = scene.sources(1);

        QVERIFY(scene.content.drop(next, QPointF(200, 150)));
        QCOMPARE(scene.shell.batch().files(), next);
        QVERIFY(scene.shell.batch().results().isEmpty());
        QVERIFY(scene.motion.departure());
        QCOMPARE(scene.motion.departure()->results.size(), 2);
        QVERIFY(scene.content.resultsDeparting());
        QCOMPARE(scene.motion.departureOpacity(), 1.0);
        QVERIFY(scene.motion.receipt());
        QCOMPARE(scene.motion.receipt()->origin, QPointF(200, 150));
        scene.clock.advance(0.27);
        QCOMPARE(scene.motion.departureOpacity(), 0.0);
        scene.clock.advance(0.25);
        QVERIFY(!scene.motion.departure());
        QVERIFY(scene.content.showsWorkingColumn() && !scene.content.showsDropZone());
    }

    // Files that join the batch at work fly in as a new batch's do, from where they were
    // dropped, and the file in work keeps its icon in the progress row meanwhile.
    void filesJoiningTheBatchFlyInBesideTheFileInWork() {
        Scene scene;
        scene.content.choose(scene.sources(1));
        scene.clock.advance(1);
        QVERIFY(!scene.motion.receiptInFlight());

        QVERIFY(scene.content.drop({scene.shell.source("late.pdf")}, QPointF(300, -30)));
        QCOMPARE(scene.shell.batch().files().size(), 2);
        QVERIFY(!scene.motion.receiptInFlight());
        const QList<const Flight*> arrivals = scene.motion.arrivalFlights();
        QCOMPARE(arrivals.size(), 1);
        QCOMPARE(arrivals.first()->position(), QPointF(300, -30));
        QCOMPARE(scene.motion.flights().size(), 1);
        scene.clock.advance(0.31);
        const auto midway = arrivals.first()->drawnPosition(scene.clock.now());
        QVERIFY(midway && midway->x() < 300 && midway->x() > 16 && midway->y() > -30 && midway->y() < 16);
        scene.clock.advance(0.32);
        QVERIFY(scene.motion.arrivalFlights().isEmpty());
        QVERIFY(scene.motion.flights().isEmpty());

        // Handed over without a drop point, from the zone's centre; a problem ends the flight.
        scene.shell.batch().take({scene.shell.source("later.pdf")}, BatchSettings::stored());
        QCOMPARE(scene.motion.arrivalFlights().size(), 1);
        QCOMPARE(scene.motion.arrivalFlights().first()->position(), QPointF(204, 168));
        QVERIFY(QTest::qWaitFor([&] { return !scene.shell.engine.calls.empty(); }));
        scene.shell.engine.calls.front()->fail(
            Compressor::Failure{Compressor::Failure::Kind::Locked, QStringLiteral("scripted")});
        QVERIFY(QTest::qWaitFor([&] { return scene.shell.batch().phase().isProblem(); }));
        QVERIFY(scene.motion.arrivalFlights().isEmpty());
    }

    void resultsEmptiedBeforeTheBatchFinishedLeaveAtOnce() {
        Scene scene;
        scene.content.choose(scene.sources(2));
        QVERIFY(scene.finishFile());
        scene.shell.batch().clear();  // in the middle of the second file
        QVERIFY(!scene.motion.departure());
        QVERIFY(!scene.motion.receipt());
        QVERIFY(!scene.motion.hasLandings());
        QCOMPARE(scene.motion.dropOpacity(), 1.0);
        QVERIFY(!scene.content.showsWorkingColumn());
    }

    void reduceMotionEndsEverythingAndStartsNothing() {
        Scene scene;
        scene.content.choose(scene.sources(3));
        QVERIFY(scene.finishFile());
        QVERIFY(scene.motion.receipt());
        QVERIFY(scene.motion.hasLandings());
        QSignalSpy landings(&scene.motion, &ContentMotion::landingChanged);

        scene.motion.setReduceMotion(true);
        QVERIFY(!scene.motion.receipt());
        QVERIFY(!scene.motion.hasLandings());
        QVERIFY(scene.motion.flights().isEmpty());
        QCOMPARE(landings.count(), 1);  // the tile shows its icon again

        QVERIFY(scene.finishFile());
        QVERIFY(!scene.motion.hasLandings());
        scene.motion.beginReceipt();
        QVERIFY(!scene.motion.receipt());
        QVERIFY(scene.finishFile());
        QVERIFY(QTest::qWaitFor([&] { return scene.shell.batch().phase().isFinished(); }));
        scene.shell.batch().clear();
        QVERIFY(!scene.motion.departure());
        QCOMPARE(scene.motion.dropOpacity(), 1.0);
    }

    void reduceMotionTurnedOnEndsADeparture() {
        Scene scene(QSizeF(0, 0));
        scene.content.choose(scene.sources(1));
        QVERIFY(scene.finishFile());
        QVERIFY(QTest::qWaitFor([&] { return scene.shell.batch().phase().isFinished(); }));
        scene.shell.batch().clear();
        scene.clock.advance(0.1);
        QVERIFY(scene.content.departing());
        scene.motion.setReduceMotion(true);
        QVERIFY(!scene.motion.departure());
        QVERIFY(!scene.content.showsWorkingColumn());
        QCOMPARE(scene.motion.dropOpacity(), 1.0);
    }
};

QTEST_MAIN(ContentMotionTest)
#include "tst_content_motion.moc"
