// Copies made to fit under a size: the ladder, the search for its rung on a scripted
// engine, and a real document through the real engine.

#include "compressor/Compressor.h"
#include "compressor/engine/EngineOptions.h"
#include "compressor/engine/FitLadder.h"
#include "compressor/engine/FitSearch.h"
#include "core/Cancelled.h"
#include "tests/compressor/PDFTools.h"
#include "tests/fixtures/PDFFixtures.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <vector>

using namespace quillmote;
using namespace quillmote::Compressor;

namespace {

// An engine whose copies take `bytes[r]` at rung r, `fixed` of it whatever the rung, and
// whose estimate gets the pictures wrong by `estimateError` (0.05: five hundredths too many).
struct ScriptedProbe final : FitProbe {
    std::vector<std::int64_t> bytes;
    std::int64_t fixed = 0;
    double estimateError = 0;
    std::map<int, double> rungErrors;  // rungs estimated with errors of their own
    std::vector<int> made;             // the rungs copies were made at, in order
    int cancelAfterCopies = -1;
    // The forecast, when there is one: each copy's size to this power, and times `forecastLevel`.
    std::optional<double> forecastPower;
    double forecastLevel = 1;
    std::set<int> estimated;  // the rungs estimated

    FitEstimate estimate(int rung) override {
        estimated.insert(rung);
        const auto pictures = static_cast<double>(bytes.at(static_cast<std::size_t>(rung)) - fixed);
        const auto own = rungErrors.find(rung);
        const double error = own != rungErrors.end() ? own->second : estimateError;
        return {fixed, std::llround(pictures * (1 + error))};
    }
    std::optional<std::int64_t> forecast(int rung) override {
        if (!forecastPower)
            return std::nullopt;
        const auto size = static_cast<double>(bytes.at(static_cast<std::size_t>(rung)));
        return std::llround(forecastLevel * std::pow(size, *forecastPower));
    }
    FitCopy make(int rung) override {
        if (static_cast<int>(made.size()) == cancelAfterCopies)
            throw Cancelled{};
        made.push_back(rung);
        const std::int64_t size = bytes.at(static_cast<std::size_t>(rung));
        return {size, size - fixed};
    }
};

// Ten rungs, each a tenth smaller than the one above: 1000 bytes at the top, 10 of them fixed.
std::vector<std::int64_t> tenthsSmaller() {
    std::vector<std::int64_t> bytes;
    double size = 1000;
    for (int r = 0; r < 10; ++r, size *= 0.9)
        bytes.push_back(std::llround(size));
    return bytes;
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(std::vector<double>)

class TestFit : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void theLadderRunsFromHighQualityDownToTheFloor();
    void theSearchFindsTheHighestRungThatFits_data();
    void theSearchFindsTheHighestRungThatFits();
    void aCancelledCopyEndsTheSearch();
    void aForecastStartsTheSearchNearTheAnswer();
    void aDocumentFitsUnderItsTargetAtItsRung_data();
    void aDocumentFitsUnderItsTargetAtItsRung();
    void aTargetBelowTheFloorKeepsTheFloorsCopy();
    void aStopWhileFindingTheSizeCancels_data();
    void aStopWhileFindingTheSizeCancels();
};

void TestFit::theLadderRunsFromHighQualityDownToTheFloor() {
    const auto ladder = fitLadder();
    QCOMPARE(ladder.front(), (Rung{200, 0.88}));
    QCOMPARE(ladder.back(), (Rung{72, 0.45}));
    QVERIFY(std::find(ladder.begin(), ladder.end(), Rung{144, 0.75}) != ladder.end());
    QVERIFY(std::find(ladder.begin(), ladder.end(), Rung{96, 0.55}) != ladder.end());
    for (std::size_t r = 1; r < ladder.size(); ++r) {
        QVERIFY2(ladder[r].dpi < ladder[r - 1].dpi && ladder[r].jpegQuality < ladder[r - 1].jpegQuality,
                 qPrintable(QStringLiteral("rung %1").arg(r)));
        QVERIFY(ladder[r].dpi >= 72);
    }
}

void TestFit::theSearchFindsTheHighestRungThatFits_data() {
    QTest::addColumn<std::int64_t>("target");
    QTest::addColumn<double>("estimateError");
    QTest::addColumn<std::vector<int>>("made");
    QTest::addColumn<bool>("fits");
    // Rungs estimated otherwise, each followed by its error.
    QTest::addColumn<std::vector<double>>("rungErrors");

    const std::vector<std::int64_t> bytes = tenthsSmaller();  // 1000 900 810 729 656 590 531 478 430 387
    QTest::newRow("fits at once") << std::int64_t{600} << 0.0 << std::vector<int>{5} << true
                                  << std::vector<double>{};
    QTest::newRow("exact fit") << bytes[3] << 0.0 << std::vector<int>{3} << true << std::vector<double>{};
    QTest::newRow("the top fits") << std::int64_t{5000} << 0.0 << std::vector<int>{0} << true
                                  << std::vector<double>{};
    // Estimated 3% small: rung 4 (656) looks like 637, and is over; the measured ratio steps to 5.
    QTest::newRow("over, then one step down")
        << std::int64_t{640} << -0.03 << std::vector<int>{4, 5} << true << std::vector<double>{};
    // Estimated 30% large: rung 7 (478) looks right but is well under; the ratio steps up to 5.
    QTest::newRow("well under, then up")
        << std::int64_t{600} << 0.3 << std::vector<int>{8, 5} << true << std::vector<double>{};
    // Estimated 8% large: rung 7 (478) is 85% of the target, close enough not to step.
    QTest::newRow("close under stays")
        << std::int64_t{560} << 0.08 << std::vector<int>{7} << true << std::vector<double>{};
    QTest::newRow("cannot fit") << std::int64_t{300} << 0.0 << std::vector<int>{9} << false
                                << std::vector<double>{};
    // Estimated 20% small: rung 7 looks like it fits; the measured ratio leaves only the floor.
    QTest::newRow("cannot fit, estimate too hopeful")
        << std::int64_t{386} << -0.2 << std::vector<int>{7, 9} << false << std::vector<double>{};
    // A step up that misses comes back to the rung that fitted: estimated 10% large, rung 8
    // (430) is well under 520; but rung 6 is estimated only 5% large (and 7 far too small),
    // so the ratio says 6 (531) would fit.
    QTest::newRow("up, missed, back") << std::int64_t{520} << 0.1 << std::vector<int>{8, 6, 8} << true
                                      << std::vector<double>{6, 0.05, 7, -0.2};
}

void TestFit::theSearchFindsTheHighestRungThatFits() {
    QFETCH(std::int64_t, target);
    QFETCH(double, estimateError);
    QFETCH(std::vector<int>, made);
    QFETCH(bool, fits);
    QFETCH(std::vector<double>, rungErrors);
    ScriptedProbe probe;
    for (std::size_t i = 0; i + 1 < rungErrors.size(); i += 2)
        probe.rungErrors[static_cast<int>(rungErrors[i])] = rungErrors[i + 1];
    probe.bytes = tenthsSmaller();
    probe.fixed = 10;
    probe.estimateError = estimateError;
    const FitOutcome outcome = searchFit(static_cast<int>(probe.bytes.size()), target, probe);
    QCOMPARE(probe.made, made);
    QCOMPARE(outcome.rung, made.back());
    QCOMPARE(outcome.fits, fits);
    QCOMPARE(outcome.bytes, probe.bytes[static_cast<std::size_t>(made.back())]);
    QCOMPARE(outcome.passes, static_cast<int>(made.size()));
    QVERIFY(outcome.passes <= maxFitPasses);
}

void TestFit::aCancelledCopyEndsTheSearch() {
    ScriptedProbe probe;
    probe.bytes = tenthsSmaller();
    probe.estimateError = -0.03;
    probe.cancelAfterCopies = 1;
    QVERIFY_THROWS_EXCEPTION(Cancelled, searchFit(static_cast<int>(probe.bytes.size()), 640, probe));
    QCOMPARE(probe.made, std::vector<int>{4});
}

// The forecast is set to the floor's estimate (387), whatever its level: one that grows
// as the copies do leads to the answer at once, rung 5 (590) for 600; one that grows too
// slowly leads to rung 4 (656), over the limit, and the growth fitted through it and the
// floor to rung 5; one that grows too fast leads to rung 6 (531), well under 600, and the
// growth fitted to rung 5. At the floor or close above it, nothing else is asked.
void TestFit::aForecastStartsTheSearchNearTheAnswer() {
    const struct {
        double power;
        double level;
        std::int64_t target;
        std::set<int> estimated;
        int rung;
    } cases[] = {
        {1, 1.3, 600, {9, 5}, 5}, {0.8, 0.5, 600, {9, 4, 5}, 5}, {1.2, 1, 600, {9, 6, 5}, 5},
        {1, 1, 300, {9}, 9},      {1, 1, 400, {9}, 9},
    };
    for (const auto& c : cases) {
        ScriptedProbe probe;
        probe.bytes = tenthsSmaller();
        probe.fixed = 10;
        probe.forecastPower = c.power;
        probe.forecastLevel = c.level;
        const FitOutcome outcome = searchFit(static_cast<int>(probe.bytes.size()), c.target, probe);
        QCOMPARE(probe.estimated, c.estimated);
        QCOMPARE(probe.made, std::vector<int>{c.rung});
        QCOMPARE(outcome.fits, c.target >= probe.bytes[static_cast<std::size_t>(c.rung)]);
    }
}

// Pages of text and grey circles, whose copies shrink with every rung; every third page is
// busier than the others.
void writeDrawings(const QString& path, int count = 6) {
    std::vector<fixtures::Page> pages;
    for (int i = 0; i < count; ++i) {
        fixtures::Page page;
        page.text = "A page of drawings to fit under a size";
        page.shapes = i % 3 == 0 ? 400 : 60;
        pages.push_back(page);
    }
    fixtures::writePDF(path, pages);
}

void TestFit::aDocumentFitsUnderItsTargetAtItsRung_data() {
    QTest::addColumn<int>("pages");
    QTest::newRow("copied whole to find the size") << 6;
    QTest::newRow("estimated from samples") << 30;
}

void TestFit::aDocumentFitsUnderItsTargetAtItsRung() {
    QFETCH(int, pages);
    const QString source = dir.filePath(QStringLiteral("drawings-%1.pdf").arg(pages));
    writeDrawings(source, pages);
    const QString balanced = dir.filePath(QStringLiteral("balanced-%1.pdf").arg(pages));
    compressPages(source, FileHandle::createExclusive(balanced), Settings{144, 0.75, true}, {}, {}, {}, {});
    const std::int64_t target = QFileInfo(balanced).size() * 6 / 10;

    const QString output = dir.filePath(QStringLiteral("fitted-%1.pdf").arg(pages));
    QStringList stages;
    const Progress progress = [&](std::int64_t done, std::int64_t, Stage stage) {
        const QString event =
            stage == Stage::FindingSize ? QStringLiteral("finding") : QStringLiteral("pages");
        if (done == 0 && (stages.isEmpty() || stages.last() != event))
            stages << event;
    };
    Settings settings{144, 0.75, true};
    settings.targetSize = target;
    const Made made =
        compressPages(source, FileHandle::createExclusive(output), settings, {}, progress, {}, {});

    const std::int64_t size = QFileInfo(output).size();
    QVERIFY2(size <= target, qPrintable(QStringLiteral("%1 over %2").arg(size).arg(target)));
    QVERIFY2(size >= target * usedShare,
             qPrintable(QStringLiteral("%1 well under %2").arg(size).arg(target)));
    QVERIFY(made.fit);
    QCOMPARE(made.fit->targetSize, target);
    QVERIFY(made.fit->fits);
    QCOMPARE(made.pageCount, pages);
    QCOMPARE(stages.first(), QStringLiteral("finding"));
    QCOMPARE(stages.last(), QStringLiteral("pages"));
    QVERIFY(testing::qpdfAccepts(output));

    // The rung reported is one of the ladder's, the one the pages were drawn at.
    const auto ladder = fitLadder();
    QVERIFY(std::find(ladder.begin(), ladder.end(), Rung{made.fit->dpi, made.fit->jpegQuality}) !=
            ladder.end());
    const auto images = testing::listedImages(output);
    QCOMPARE(static_cast<int>(images.size()), pages);
    for (const testing::ListedImage& image : images)
        QCOMPARE(image.width, static_cast<int>(std::ceil(612 * made.fit->dpi / 72)));
}

void TestFit::aTargetBelowTheFloorKeepsTheFloorsCopy() {
    const QString source = dir.filePath("floor.pdf");
    writeDrawings(source);
    const QString output = dir.filePath("floor-copy.pdf");
    Settings settings;
    settings.targetSize = 1000;
    const Made made = compressPages(source, FileHandle::createExclusive(output), settings, {}, {}, {}, {});
    QVERIFY(made.fit);
    QVERIFY(!made.fit->fits);
    QCOMPARE((Rung{made.fit->dpi, made.fit->jpegQuality}), fitLadder().back());
    QVERIFY(QFileInfo(output).size() > 1000);
    QVERIFY(testing::qpdfAccepts(output));
    QCOMPARE(testing::qpdfPageCount(output), 6);
}

void TestFit::aStopWhileFindingTheSizeCancels_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("stopAtReport");  // of those finding the size
    QTest::newRow("copied whole") << 6 << 1;
    QTest::newRow("while the proxies are drawn") << 30 << 1;
    // The proxies' pages are reported at 0 and at 30 when drawn within 100 ms, then each
    // sample as it is drawn: the fourth report is of the first sample.
    QTest::newRow("while the samples are drawn") << 30 << 4;
}

void TestFit::aStopWhileFindingTheSizeCancels() {
    QFETCH(int, pages);
    QFETCH(int, stopAtReport);
    const QString source = dir.filePath(QStringLiteral("stopped-%1-%2.pdf").arg(pages).arg(stopAtReport));
    writeDrawings(source, pages);
    std::stop_source stop;
    int findingReports = 0;
    bool pagesReported = false;
    const Progress progress = [&](std::int64_t, std::int64_t, Stage stage) {
        if (stage == Stage::Pages)
            pagesReported = true;
        else if (++findingReports == stopAtReport)
            stop.request_stop();
    };
    Settings settings;
    settings.targetSize = 100'000;
    QVERIFY_THROWS_EXCEPTION(
        Cancelled, compressPages(source, FileHandle::createExclusive(source + QStringLiteral(".copy")),
                                 settings, {}, progress, stop.get_token(), {}));
    QVERIFY(!pagesReported);
    QVERIFY(findingReports >= stopAtReport);
}

QTEST_GUILESS_MAIN(TestFit)
#include "tst_fit.moc"
