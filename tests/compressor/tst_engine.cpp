// The engine end to end on generated fixtures, its output checked by qpdf and poppler.

#include "tests/compressor/EngineRun.h"
#include "tests/compressor/PDFTools.h"
#include "tests/fixtures/PDFFixtures.h"
#include "tests/support/Corpus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

using namespace quillmote;
using namespace quillmote::testing;
using fixtures::Box;
using fixtures::Page;
using Kind = Compressor::Failure::Kind;

// Builds small PDFs, runs the compressor on them and checks the outcome text, the recorded
// callbacks and the written copy. Qt Test calls each slot once for every row of its _data twin,
// where there is one. A typical slot writes a fixture into the shared temporary folder, passes it
// to runEngine with a resolution, and compares the result with sizes and colours worked out by
// hand. Failures and cancellations are checked as closely as successes, down to which pages remain
// in the output. Since the folder is shared, slots with several rows remove the output of the row
// before.
Q_DECLARE_METATYPE(quillmote::fixtures::Page)
Q_DECLARE_METATYPE(quillmote::Compressor::Failure::Kind)
Q_DECLARE_METATYPE(quillmote::Compressor::Settings)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// The first number is the resolution in dots per inch: a Letter page, 612 points wide, becomes 612
// * 96 / 72 = 816 pixels. The expected sizes in geometry_data and the reasons in pageProblems_data
// are worked out from these three resolutions, so a change here has to be carried through to both.
constexpr Compressor::Settings lowSize{96, 0.55};
constexpr Compressor::Settings balanced{144, 0.75};
constexpr Compressor::Settings high{200, 0.88};

Page letter() {
    return Page{};
}
Page sized(double width, double height) {
    Page page;
    page.width = width;
    page.height = height;
    return page;
}
Page a4() {
    return sized(595.28, 841.89);
}
// Chosen to lie between the settings: at 96 dpi it is 3200 x 4534 pixels and is compressed, at 144
// dpi it is 4800 x 6800 and is refused.
Page poster() {
    return sized(2400, 3400);
}
// Few pixels but a very long side: 134 x 66667 at 96 dpi is under nine million pixels, fewer than
// the poster that passes at the same resolution, so it is the length of the side alone that gets
// it refused.
Page strip() {
    return sized(100, 50000);
}
Page rotated(int degrees) {
    Page page;
    page.rotate = degrees;
    return page;
}
Page cropped(Box box) {
    Page page;
    page.cropBox = box;
    return page;
}
Page withTransparentRegion() {
    Page page;
    page.transparentRegion = true;
    return page;
}
// The number in the text makes the pages of one document differ from each other.
Page textPage(int i) {
    Page page;
    page.colouredMarker = false;
    page.text = "Page " + QByteArray::number(i) + " of a long text";
    return page;
}

// A page whose drawing takes minutes: 2^depth fills of the whole page, one inside the other.
Page slowToDraw(int depth) {
    // The cost doubles with each level: a depth of 18 gives 2^18 = 262,144 fills of the whole
    // page.
    Page page;
    page.nestedForms = depth;
    page.nestedFillsThePage = true;
    return page;
}

// Eight pages whose only cross-reference is a stream with these field widths.
QByteArray withCrossReferenceStream(const QByteArray& widths) {
    // The widths are pasted in as text, so a test can pass numbers that fit no integer type. The
    // eight pages are one page object listed eight times, which keeps the file tiny while /Count
    // still agrees with /Kids.
    QByteArray pdf =
        "%PDF-1.5\n"
        "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
        "2 0 obj << /Type /Pages /Kids [3 0 R 3 0 R 3 0 R 3 0 R 3 0 R 3 0 R 3 0 R 3 0 R] "
        "/Count 8 >> endobj\n"
        "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj\n";
    // The offset at which object 4 is about to begin. It has to be taken before that object is
    // appended, because startxref must name exactly this position.
    const qsizetype xref = pdf.size();
    // The stream has no filter, so these 64 bytes are the table itself and /Length must equal
    // their number. Widths such as 1 2000000000 1 claim far more bytes for one entry than the
    // stream holds.
    const QByteArray data(64, '\x01');
    pdf += "4 0 obj << /Type /XRef /Size 5 /W [" + widths + "] /Root 1 0 R /Length " +
           QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// Clockwise from the top left. The orientation test uses the value as an index into its array of
// samples, so the two orders must stay the same.
enum class Corner { TopLeft, TopRight, BottomRight, BottomLeft };

}  // namespace

// The macro specialises a Qt template and so has to stand outside every namespace, after the type
// is complete.
Q_DECLARE_METATYPE(Corner)

class TestEngine : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

    // Writes the pages under this name and returns the full path, replacing whatever an earlier
    // row left there. A new test needs a name of its own only if it relies on a file that another
    // test wrote.
    QString fixture(const QString& name, const std::vector<Page>& pages) const {
        fixtures::writePDF(path(name), pages);
        return path(name);
    }

private slots:
    void geometry_data();
    void geometry();
    void orientation_data();
    void orientation();
    void transparentPartsAreWhite();
    void patternsAreDrawn();
    void malformedCropBoxes_data();
    void malformedCropBoxes();
    // Qt Test matches a _data slot to its test by name, so the two need not be neighbours here.
    void annotationListedManyTimes_data();
    void sourceChangedWhileRead_data();
    void repairedDocumentIsOpenedOnce_data();
    void repairedDocumentIsOpenedOnce();
    void sourceChangedWhileRead();
    void annotationListedManyTimes();
    void pageProblems_data();
    void pageProblems();
    void failingPageLeavesTheFinishedPagesAsADocument();
    void pageHoldingTooMuchIsTooLarge();
    void openingProblems_data();
    void openingProblems();
    void encryptedWithEmptyUserPasswordIsCompressed();
    void callbacksOfOnePage();
    void callbacksOfManyPages();
    void firstPageCallbackGetsPageOnesBytes();
    void cancellationBetweenPages();
    void cancelledBeforeTheFirstPage();
    void cancellationWhilePagesAreDrawn_data();
    void cancellationWhilePagesAreDrawn();
    void fullDeviceIsOutOfSpace();
    void fullFileSystemStopsAfterTheFailingPage();
    void countPagesOfACopy();
    void countPagesOfGarbageIsUnreadable();
};

// Pixel sides are points * dpi / 72, rounded up; the page's own size stays in unrounded points.
// Both are taken from the crop box after rotation, so a quarter turn swaps width and height.
void TestEngine::geometry_data() {
    QTest::addColumn<Page>("page");
    QTest::addColumn<Compressor::Settings>("settings");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QSizeF>("points");

    QTest::newRow("letter at 96") << letter() << lowSize << QSize(816, 1056) << QSizeF(612, 792);
    QTest::newRow("letter at 144") << letter() << balanced << QSize(1224, 1584) << QSizeF(612, 792);
    QTest::newRow("letter at 200") << letter() << high << QSize(1700, 2200) << QSizeF(612, 792);
    // 595.28 * 144 / 72 = 1190.56 becomes 1191, and 841.89 * 2 = 1683.78 becomes 1684. Rounding to
    // nearest would give the same; the poster row below tells the two apart.
    QTest::newRow("A4 rounds both sides up")
        << a4() << balanced << QSize(1191, 1684) << QSizeF(595.28, 841.89);
    QTest::newRow("rotate 90 is landscape")
        << rotated(90) << balanced << QSize(1584, 1224) << QSizeF(792, 612);
    QTest::newRow("rotate 180 stays portrait")
        << rotated(180) << balanced << QSize(1224, 1584) << QSizeF(612, 792);
    QTest::newRow("rotate 270 is landscape")
        << rotated(270) << balanced << QSize(1584, 1224) << QSizeF(792, 612);
    // A quarter turn anticlockwise, the same as 270 clockwise, so the expected size is that of the
    // row above.
    QTest::newRow("rotate -90 is landscape")
        << rotated(-90) << balanced << QSize(1584, 1224) << QSizeF(792, 612);
    // The box is two corners, not a corner and a size: 400 - 100 = 300 points wide and 600 - 200 =
    // 400 high, which doubles to 600 x 800 pixels at 144 dpi.
    QTest::newRow("crop box away from the origin")
        << cropped(Box{100, 200, 400, 600}) << balanced << QSize(600, 800) << QSizeF(300, 400);
    // 3400 * 96 / 72 = 4533.33 has to become 4534; rounding to nearest would give 4533 and cut off
    // the last partial row.
    QTest::newRow("poster at 96 fits") << poster() << lowSize << QSize(3200, 4534) << QSizeF(2400, 3400);
}

void TestEngine::geometry() {
    QFETCH(Page, page);
    QFETCH(Compressor::Settings, settings);
    QFETCH(QSize, pixels);
    QFETCH(QSizeF, points);

    const QString source = fixture("geometry.pdf", {page});
    const QString output = path("geometry-out.pdf");
    QFile::remove(output);
    const EngineRun run = runEngine(source, output, settings);
    QCOMPARE(run.outcome(), "pages 1");

    QString report;
    QVERIFY2(qpdfAccepts(output, &report), qPrintable(report));
    const auto images = listedImages(output);
    QCOMPARE(images.size(), 1u);
    // One image for the page, with exactly the rounded-up pixel size.
    QCOMPARE(images[0], (ListedImage{1, pixels.width(), pixels.height(), "jpeg", 3}));
    const auto sizes = pageSizes(output);
    QCOMPARE(sizes.size(), 1u);
    // The tolerance allows for decimals in the file but not for a page size derived from whole
    // pixels: A4's 1191 pixels at 144 dpi would be 595.5 points, 0.22 away from 595.28.
    QVERIFY2(
        qAbs(sizes[0].width() - points.width()) < 0.01 && qAbs(sizes[0].height() - points.height()) < 0.01,
        qPrintable(QStringLiteral("%1 x %2").arg(sizes[0].width()).arg(sizes[0].height())));
}

void TestEngine::orientation_data() {
    QTest::addColumn<Page>("page");
    QTest::addColumn<Corner>("corner");

    // The marker sits in the stored page's top-left corner; a viewer turns the page
    // clockwise by its rotation, and so must the engine.
    QTest::newRow("0") << rotated(0) << Corner::TopLeft;
    // Turning the page clockwise by 90 degrees carries its top-left corner to the top right; each
    // further quarter turn moves the marker on by one corner.
    QTest::newRow("90") << rotated(90) << Corner::TopRight;
    QTest::newRow("180") << rotated(180) << Corner::BottomRight;
    QTest::newRow("270") << rotated(270) << Corner::BottomLeft;
    QTest::newRow("-90") << rotated(-90) << Corner::BottomLeft;
    QTest::newRow("crop box away from the origin") << cropped(Box{100, 200, 400, 600}) << Corner::TopLeft;
}

void TestEngine::orientation() {
    QFETCH(Page, page);
    QFETCH(Corner, corner);

    const QString source = fixture("orientation.pdf", {page});
    const QString output = path("orientation-out.pdf");
    QFile::remove(output);
    QCOMPARE(runEngine(source, output, lowSize).outcome(), "pages 1");

    const Picture picture = decodeJPEG(extractedJPEG(output, 1, dir.path()));
    QVERIFY(picture.width > 0);
    // Just inside each corner; the marker covers an eighth of the shorter side.
    const double nearX = 0.02;
    // Positions are fractions of the picture's sides. On an upright Letter page at 96 dpi, 0.02 is
    // about 16 pixels across and 21 down, well inside a marker of 816 / 8 = 102 pixels.
    const double nearY = 0.02;
    // Listed in the order of Corner, so red[c] belongs to the corner with the value c.
    const bool red[] = {picture.isRed(nearX, nearY), picture.isRed(1 - nearX, nearY),
                        picture.isRed(1 - nearX, 1 - nearY), picture.isRed(nearX, 1 - nearY)};
    // All four corners are compared: the expected one must be red and the other three must not, so
    // a page painted red all over fails as well.
    for (int c = 0; c < 4; ++c)
        QCOMPARE(red[c], c == static_cast<int>(corner));
    QVERIFY(picture.isWhite(0.5, 0.5));
}

// JPEG has no transparency, so whatever the page leaves see-through must be laid over white before
// it is encoded; pixels left at zero would come out black.
void TestEngine::transparentPartsAreWhite() {
    const QString source = fixture("transparent.pdf", {withTransparentRegion()});
    const QString output = path("transparent-out.pdf");
    QCOMPARE(runEngine(source, output, lowSize).outcome(), "pages 1");
    const Picture picture = decodeJPEG(extractedJPEG(output, 1, dir.path()));
    QVERIFY(picture.isWhite(0.5, 0.5));
    QVERIFY(picture.isWhite(0.3, 0.7));
    // The marker shows that the page was really drawn and is not merely a blank white sheet.
    QVERIFY(picture.isRed(0.02, 0.02));
}

// A crop box that cannot be read as four numbers is passed over and the media box is used. That
// differs from a readable box that encloses nothing, which pageProblems expects to end as Damaged.
void TestEngine::malformedCropBoxes_data() {
    QTest::addColumn<QByteArray>("cropBox");
    QTest::addColumn<QSizeF>("points");

    const QSizeF mediaBox(612, 792);
    QTest::newRow("names") << QByteArray("[/a /b /c /d]") << mediaBox;
    QTest::newRow("three numbers") << QByteArray("[0 0 300]") << mediaBox;
    // Taking just the first four numbers would give a box from 0 to 0 across, an empty page, so
    // the count has to be checked before the values are used.
    QTest::newRow("five numbers") << QByteArray("[0 0 0 300 400]") << mediaBox;
    QTest::newRow("null inside") << QByteArray("[0 0 null 792]") << mediaBox;
    QTest::newRow("exponent notation") << QByteArray("[0 0 6.12e2 792]") << mediaBox;
    QTest::newRow("not an array") << QByteArray("(0 0 300 400)") << mediaBox;
    QTest::newRow("empty array") << QByteArray("[]") << mediaBox;
    // PDF treats a reference to an object that does not exist as null, so this page counts as
    // having no crop box.
    QTest::newRow("reference to nothing") << QByteArray("999 0 R") << mediaBox;
}

void TestEngine::malformedCropBoxes() {
    QFETCH(QByteArray, cropBox);
    QFETCH(QSizeF, points);

    Page page;
    // Given as raw text, because a Box can hold nothing but four proper numbers.
    page.cropBoxText = cropBox;
    const QString source = fixture("malformed-crop-box.pdf", {page});
    const QString output = path("malformed-crop-box-out.pdf");
    QFile::remove(output);
    const EngineRun run = runEngine(source, output, lowSize);
    QCOMPARE(run.outcome(), "pages 1");
    const auto sizes = pageSizes(output);
    QCOMPARE(sizes.size(), 1u);
    QVERIFY2(
        qAbs(sizes[0].width() - points.width()) < 0.01 && qAbs(sizes[0].height() - points.height()) < 0.01,
        qPrintable(QStringLiteral("%1 x %2").arg(sizes[0].width()).arg(sizes[0].height())));
}

void TestEngine::patternsAreDrawn() {
    // A step of a point: half a million tiles on the page, each one drawn.
    Page page;
    // Without the marker, a coloured sample below cannot be owed to it.
    page.marker = false;
    page.patternStep = 1;
    const QString source = fixture("pattern.pdf", {page});
    const QString output = path("pattern-out.pdf");
    QCOMPARE(runEngine(source, output, lowSize).outcome(), "pages 1");
    const Picture picture = decodeJPEG(extractedJPEG(output, 1, dir.path()));
    int grey = 0;
    // Samples down the diagonal from 0.1 in steps of 0.05. One that is not white is enough, since
    // a sample may fall between the marks of two tiles.
    for (double f = 0.1; f < 0.9; f += 0.05)
        grey += picture.isWhite(f, f) ? 0 : 1;
    QVERIFY2(grey > 0, "the pattern left the page white");
}

void TestEngine::annotationListedManyTimes_data() {
    QTest::addColumn<int>("copies");
    QTest::newRow("once") << 1;
    QTest::newRow("200,000 times") << 200000;
}

// Both rows expect the same picture, so the long list must neither change the result nor multiply
// the work.
void TestEngine::annotationListedManyTimes() {
    QFETCH(int, copies);
    Page page = letter();
    page.annotationCopies = copies;
    const QString source = path("annotated.pdf");
    fixtures::writePDF(source, {page});
    QFile::remove(path("annotated-out.pdf"));
    // Drawing the annotation once for each listing takes minutes; once, a fraction of a second.
    auto running =
        std::async(std::launch::async, [&] { return runEngine(source, path("annotated-out.pdf"), high); });
    // The launch policy above matters: a deferred run would never report ready here. On a timeout
    // the failure is recorded first, and then the future's destructor waits for the run to end, so
    // the strings it captured by reference outlive it.
    QVERIFY2(running.wait_for(std::chrono::seconds(60)) == std::future_status::ready,
             "the page is still drawn");
    const EngineRun run = running.get();
    QCOMPARE(run.outcome(), "pages 1");
    const Picture picture = decodeJPEG(run.firstPageJPEG);
    QVERIFY(picture.isRed(0.75, 0.75));  // the annotation, over the bottom-right quarter
    QVERIFY(picture.isRed(0.02, 0.02));  // the page's own marker
    // The bottom-left quarter stays white, so the annotation was placed in its rectangle and not
    // spread over the page.
    QVERIFY(picture.isWhite(0.25, 0.75));
}

// The two rows change different things: a rename puts another file at the path while an open
// descriptor keeps the old one, and an append alters the very file that is open.
void TestEngine::sourceChangedWhileRead_data() {
    QTest::addColumn<bool>("replaced");
    QTest::newRow("another file renamed over it") << true;
    QTest::newRow("appended to in place") << false;
}

// The change is made in the first-page callback, when most of the 24 pages are still to come. Both
// files are written afresh for each row, because the rename uses up the second one.
void TestEngine::sourceChangedWhileRead() {
    QFETCH(bool, replaced);
    constexpr int count = 24;
    const QString source = path("changing.pdf");
    fixtures::writePDF(source, fixtures::pages(count));
    Page grey = letter();
    // The same page count and size but no red marker, so a page read from the replacing file shows
    // up in the colour check at the end.
    grey.colouredMarker = false;
    const QString other = path("other.pdf");
    fixtures::writePDF(other, fixtures::pages(count, grey));
    const QString output = path("changing-out.pdf");
    QFile::remove(output);

    const EngineRun run = runEngine(source, output, lowSize, {}, [&] {
        if (replaced) {
            // The system's rename replaces an existing target in one step, whereas QFile::rename
            // refuses to when the target exists. A failing check here leaves just the callback;
            // the run goes on, but the test is still marked as failed.
            QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(source).constData()) ==
                    0);
        } else {
            // The file object is destroyed at the end of this block, which flushes the added line
            // to disk before the engine carries on.
            QFile file(source);
            QVERIFY(file.open(QIODevice::Append));
            file.write("% written after the document\n");
        }
    });
    // The run ends in a failure although all 24 pages were written: a complete copy alone does not
    // make it a success.
    QCOMPARE(run.outcome(), "failure Damaged");
    QCOMPARE(run.failure()->reason, "the source changed while it was read");
    // Every page still came from the file as it was opened.
    QCOMPARE(qpdfPageCount(output), count);
    for (int page = 1; page <= count; ++page)
        QVERIFY2(decodeJPEG(extractedJPEG(output, page, dir.path())).isRed(0.02, 0.02),
                 qPrintable(QStringLiteral("page %1").arg(page)));
}

// The numbers are upper limits. With an intact file up to four workers may each open the document;
// with a repaired one the repair must not be repeated, so a single opening is allowed.
void TestEngine::repairedDocumentIsOpenedOnce_data() {
    QTest::addColumn<bool>("brokenCrossReference");
    QTest::addColumn<int>("mostOpenings");
    QTest::newRow("intact: a document for each worker") << false << 4;
    QTest::newRow("repaired: rendered by the worker that opened it") << true << 1;
}

void TestEngine::repairedDocumentIsOpenedOnce() {
    QFETCH(bool, brokenCrossReference);
    QFETCH(int, mostOpenings);
    const QString source = path("repaired.pdf");
    fixtures::writePDF(source, fixtures::pages(8));
    if (brokenCrossReference) {
        QFile file(source);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        // startxref points into the header: MuPDF rebuilds the cross-reference from the objects.
        bytes.replace(bytes.lastIndexOf("startxref\n"), bytes.size(), "startxref\n9\n%%EOF\n");
        fixtures::writeBytes(source, bytes);
    }
    const QString output = path("repaired-out.pdf");
    QFile::remove(output);
    int opened = 0;
    Compressor::EngineOptions options;
    options.threads = 4;
    // The engine writes through this pointer, so the counter must outlive the run. It starts at 0,
    // and the check for at least 1 below proves that it was written at all.
    options.documentsOpened = &opened;
    const EngineRun run = runEngine(source, output, lowSize, {}, {}, options);
    QCOMPARE(run.outcome(), "pages 8");
    QVERIFY2(opened >= 1 && opened <= mostOpenings, qPrintable(QString::number(opened)));
}

// A page too large for the bitmap's bounds also says up to which resolution it fits them,
// so that Low Size is offered only where it would.
void TestEngine::pageProblems_data() {
    QTest::addColumn<Page>("page");
    QTest::addColumn<Compressor::Settings>("settings");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<std::optional<double>>("largestDPI");

    // At 103 dpi the poster is 3434 x 4864, about 16.7 million pixels, and at 104 dpi it is 3467 x
    // 4912, about 17.0 million. The limit lies between the two, and the largest whole resolution
    // below it is reported.
    QTest::newRow("poster at 144 has too many pixels")
        << poster() << balanced << Kind::PageTooLarge << "a page would be 4800 x 6800 pixels at 144 dpi"
        << std::optional(103.0);
    // At 58 dpi a side is 4028 pixels, 16.2 million in all; at 59 dpi it is 4098, about 16.8
    // million. As 58 is below 96, Low Size would not help this page.
    QTest::newRow("5000 pt square, too large even at Low Size")
        << sized(5000, 5000) << balanced << Kind::PageTooLarge
        << "a page would be 10000 x 10000 pixels at 144 dpi" << std::optional(58.0);
    // 50000 * 94 / 72 rounds up to 65278 and 50000 * 95 / 72 to 65973. JPEG stores a side in 16
    // bits, at most 65535, so 94 is the last whole resolution that fits.
    QTest::newRow("strip at 96 has too long a side")
        << strip() << lowSize << Kind::PageTooLarge << "a page would be 134 x 66667 pixels at 96 dpi"
        << std::optional(94.0);
    Page finePattern;
    // About 612,000 x 792,000 tiles on a Letter page. The number of tiles does not depend on the
    // resolution, so no largest resolution is given. The empty value is spelled with its full type
    // because a row's values must match their columns' types exactly.
    finePattern.patternStep = 0.001;
    QTest::newRow("pattern with a step of 0.001")
        << finePattern << lowSize << Kind::PageTooLarge << "a pattern repeats too finely to draw on page 1"
        << std::optional<double>();
    QTest::newRow("zero-width crop box") << cropped(Box{100, 100, 100, 500}) << lowSize << Kind::Damaged
                                         << "empty crop box on page 1" << std::optional<double>();
}

void TestEngine::pageProblems() {
    QFETCH(Page, page);
    QFETCH(Compressor::Settings, settings);
    QFETCH(Kind, kind);
    QFETCH(QString, reason);
    QFETCH(std::optional<double>, largestDPI);

    const QString source = fixture("problem.pdf", {page});
    const QString output = path("problem-out.pdf");
    QFile::remove(output);
    const EngineRun run = runEngine(source, output, settings);
    QCOMPARE(run.outcome(), "failure " + nameOf(kind));
    QCOMPARE(run.failure()->reason, reason);
    // Whole numbers are exact as doubles, so a plain comparison is enough; an absent value must be
    // absent on both sides.
    QCOMPARE(run.failure()->largestDPI, largestDPI);
    // The document was opened and its one page announced, but a page that fails brings neither the
    // first-page callback nor a step of progress.
    QCOMPARE(run.events, QStringList{"progress 0/1"});
}

// At 144 dpi the third page is refused. The two before it stay in a valid document, and the fourth
// is left out although it could be drawn, so the output is an unbroken run of pages from the
// start.
void TestEngine::failingPageLeavesTheFinishedPagesAsADocument() {
    const QString source = fixture("third-too-large.pdf", {letter(), a4(), poster(), letter()});
    const QString output = path("third-too-large-out.pdf");
    const EngineRun run = runEngine(source, output, balanced);
    QCOMPARE(run.outcome(), "failure PageTooLarge");
    QVERIFY(!run.events.contains("progress 3/4"));
    QString report;
    QVERIFY2(qpdfAccepts(output, &report), qPrintable(report));
    QCOMPARE(qpdfPageCount(output), 2);
}

void TestEngine::pageHoldingTooMuchIsTooLarge() {
    // Half a million tiny fills from a page of a few kilobytes: recorded whole, tens of
    // megabytes, here past a limit lowered to keep the test small.
    Page nested;
    // 2^19 = 524,288 fills. nestedFillsThePage stays at its default here, unlike in slowToDraw:
    // this page is meant to be heavy to hold, not slow to paint.
    nested.nestedForms = 19;
    const QString source = fixture("nested.pdf", {letter(), nested, letter()});
    const QString output = path("nested-out.pdf");
    Compressor::EngineOptions options;
    options.threads = 1;
    // 16 * 2^20 = 16,777,216 bytes, which the reason below calls 16 MB; the two have to be changed
    // together.
    options.memoryPerPage = std::size_t{16} << 20;
    const EngineRun run = runEngine(source, output, lowSize, {}, {}, options);
    QCOMPARE(run.outcome(), "failure PageTooLarge");
    QCOMPARE(run.failure()->reason, "page 2 needs more than 16 MB of memory to draw");
    QVERIFY(qpdfAccepts(output));
    QCOMPARE(qpdfPageCount(output), 1);
}

// Rows with empty bytes get their file in another way: openingProblems makes empty.pdf and
// locked.pdf by name, the corpus row names an existing file, and missing.pdf is never written.
void TestEngine::openingProblems_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Kind>("kind");
    // How the reason starts: what the engine was doing, then MuPDF's own words, if any.
    QTest::addColumn<QString>("reason");

    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    QTest::newRow("plain text") << "notes.txt" << QByteArray("just some words\n") << Kind::NotPDF
                                << "the file's content type is text/plain";
    QTest::newRow("an image") << "picture.png" << png << Kind::NotPDF
                              << "the file's content type is image/png";
    // The name claims PDF, the content does not begin as one: the content tells.
    QTest::newRow("plain text named .pdf") << "notes.pdf" << QByteArray("just some words\n") << Kind::NotPDF
                                           << "the file's content type is text/plain";
    // The length is given because the data begins with a zero byte, where a constructor without a
    // length would stop. The 12 counts the literal's closing zero too, so the file has 480 bytes.
    QTest::newRow("garbage named .pdf has no type")
        << "mystery.pdf" << QByteArray("\x00\x01\x02garbage\x9f", 12).repeated(40) << Kind::Damaged
        << "cannot open the document: ";
    // The header comes after 600 spaces, yet the file must still be taken for a PDF: Damaged is
    // expected, not NotPDF.
    QTest::newRow("a PDF's header after a preamble, damaged")
        << "preamble.pdf" << QByteArray(600, ' ') + QByteArray("%PDF-1.4\n1 0 obj <<\n garbage")
        << Kind::Damaged << "cannot open the document: ";
    QTest::newRow("damaged PDF") << "damaged.pdf" << QByteArray("%PDF-1.4\n1 0 obj <<\n garbage")
                                 << Kind::Damaged << "cannot open the document: ";
    QTest::newRow("no type, not a PDF") << "mystery" << QByteArray("\x00\x01\x02garbage\x9f", 12).repeated(40)
                                        << Kind::Damaged << "cannot open the document: ";
    // MuPDF would read each field byte by byte, entry after entry: seconds for each open.
    QTest::newRow("absurd cross-reference widths")
        << "widths.pdf" << withCrossReferenceStream("1 2000000000 1") << Kind::Damaged
        << "the cross-reference stream's field widths [1 2000000000 1] are past";
    // About 10^20, more than the 1.8 * 10^19 that 64 bits can hold. The reason must quote the
    // digits as they stand in the file, not a wrapped or clamped number.
    QTest::newRow("cross-reference width past any number")
        << "widths.pdf" << withCrossReferenceStream("1 4 99999999999999999999") << Kind::Damaged
        << "the cross-reference stream's field widths [1 4 99999999999999999999] are past";
    QTest::newRow("missing file") << "missing.pdf" << QByteArray() << Kind::Damaged
                                  << "cannot open the document: cannot open ";
    QTest::newRow("zero pages") << "empty.pdf" << QByteArray() << Kind::Damaged
                                << "the document has no pages";
    QTest::newRow("needs a user password")
        << "locked.pdf" << QByteArray() << Kind::Locked << "the document needs a password";
    QTest::newRow("corpus: password-protected")
        << corpus::file("libreoffice-writer-password.pdf") << QByteArray() << Kind::Locked
        << "the document needs a password";
}

// These failures come before any page is counted, so there is no event at all, not even the first
// progress, and the output stays empty.
void TestEngine::openingProblems() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(Kind, kind);
    QFETCH(QString, reason);
    // Applies to the row whose file lies in the corpus; the rows with generated files run without
    // it.
    if (corpus::holds(name))
        QUILLMOTE_SKIP_WITHOUT_CORPUS();

    QString source = QDir::isAbsolutePath(name) ? name : path(name);
    if (name == "empty.pdf")
        fixtures::writePDF(source, {});
    else if (name == "locked.pdf")
        fixtures::writeEncryptedPDF(source, {letter()}, "user", "owner");
    else if (!bytes.isEmpty())
        fixtures::writeBytes(source, bytes);

    const QString output = path("opening-out.pdf");
    QFile::remove(output);
    FileHandle handle = FileHandle::createExclusive(output);
    // Has to be read before the handle is moved into the engine, which then owns it.
    const int fd = handle.fd();
    const EngineRun run = runEngineInto(source, std::move(handle));
    QCOMPARE(run.outcome(), "failure " + nameOf(kind));
    QVERIFY2(run.failure()->reason.startsWith(reason), qPrintable(run.failure()->reason));
    QVERIFY(run.events.isEmpty());
    QCOMPARE(QFileInfo(output).size(), 0);
    // The handle was closed: its descriptor no longer names the output file.
    const QString link = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
    // The number may already belong to another open file, so the test asks what it points to and
    // not whether it is closed. If nothing is open under it, the link target is empty and differs
    // as well.
    QVERIFY(link != QFileInfo(output).absoluteFilePath());
}

// An empty user password lets a reader open the file without asking, and the owner password is not
// needed for that. Compare locked.pdf above, whose user password is not empty and which ends as
// Locked.
void TestEngine::encryptedWithEmptyUserPasswordIsCompressed() {
    const QString source = path("owner-only.pdf");
    fixtures::writeEncryptedPDF(source, {letter(), rotated(90)}, "", "owner");
    const QString output = path("owner-only-out.pdf");
    QCOMPARE(runEngine(source, output, lowSize).outcome(), "pages 2");
    QVERIFY(qpdfAccepts(output));
    QCOMPARE(listedImages(output).size(), 2u);
}

void TestEngine::callbacksOfOnePage() {
    const QString source = fixture("one.pdf", {letter()});
    const EngineRun run = runEngine(source, path("one-out.pdf"), lowSize);
    QCOMPARE(run.outcome(), "pages 1");
    // The order is part of the contract: the first page's picture is handed over before that page
    // is counted as done.
    QCOMPARE(run.events, (QStringList{"progress 0/1", "first", "progress 1/1"}));
}

void TestEngine::callbacksOfManyPages() {
    std::vector<Page> pages;
    for (int i = 1; i <= 40; ++i)
        pages.push_back(textPage(i));
    const QString source = fixture("many.pdf", pages);
    const QString output = path("many-out.pdf");
    const EngineRun run = runEngine(source, output, lowSize);
    QCOMPARE(run.outcome(), "pages 40");

    QCOMPARE(run.events.value(0), "progress 0/40");
    QCOMPARE(run.events.value(1), "first");
    QCOMPARE(run.events.last(), "progress 40/40");
    QCOMPARE(run.events.count("first"), 1);
    int previous = 0;
    // The first two events, already checked, are left out. The counts must rise strictly but may
    // skip numbers, so several pages can be reported in one step.
    for (const QString& event : run.events.mid(2)) {
        // For "progress 12/40" the first section call leaves "12/40" and the second "12".
        const int done = event.section(' ', 1).section('/', 0, 0).toInt();
        QVERIFY2(done > previous, qPrintable(run.events.join(", ")));
        previous = done;
    }
    QVERIFY(qpdfAccepts(output));
    QCOMPARE(qpdfPageCount(output), 40);
    QCOMPARE(pageSizes(output).size(), 40u);
}

void TestEngine::firstPageCallbackGetsPageOnesBytes() {
    // The first page is turned so that its picture differs from the second's; a callback given the
    // wrong page would not match.
    const QString source = fixture("two.pdf", {rotated(90), letter()});
    const QString output = path("two-out.pdf");
    const EngineRun run = runEngine(source, output, balanced);
    QCOMPARE(run.outcome(), "pages 2");
    // Checked first, because two empty arrays would compare equal below and hide a picture that
    // was never delivered.
    QVERIFY(!run.firstPageJPEG.isEmpty());
    QCOMPARE(extractedJPEG(output, 1, dir.path()), run.firstPageJPEG);
}

void TestEngine::cancellationBetweenPages() {
    const QString source = fixture("ten.pdf", fixtures::pages(10));
    const QString output = path("ten-out.pdf");
    std::stop_source stop;
    // Asked while page 1 is being finished: page 1 completes, page 2 never starts.
    const EngineRun run = runEngine(source, output, lowSize, stop, [&] { stop.request_stop(); });
    QCOMPARE(run.outcome(), "cancelled");
    QCOMPARE(run.events.count("first"), 1);
    QString report;
    QVERIFY2(qpdfAccepts(output, &report), qPrintable(report));
    QCOMPARE(qpdfPageCount(output), 1);
}

void TestEngine::cancelledBeforeTheFirstPage() {
    const QString source = fixture("ten-early.pdf", fixtures::pages(10));
    const QString output = path("ten-early-out.pdf");
    std::stop_source stop;
    stop.request_stop();
    const EngineRun run = runEngine(source, output, lowSize, stop);
    QCOMPARE(run.outcome(), "cancelled");
    // The document is still opened and its pages counted before the stop is noticed. The output is
    // then a valid PDF without pages, unlike the empty file left by an opening problem.
    QCOMPARE(run.events, QStringList{"progress 0/10"});
    QVERIFY(qpdfAccepts(output));
    QCOMPARE(qpdfPageCount(output), 0);
}

void TestEngine::cancellationWhilePagesAreDrawn_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("threads");

    QTest::newRow("one page") << 1 << 1;
    QTest::newRow("four pages at once") << 4 << 4;
}

// The stop must be noticed inside a page, not just between pages as in the tests above. No page
// gets finished, so neither the first-page callback nor a page in the output is expected.
void TestEngine::cancellationWhilePagesAreDrawn() {
    QFETCH(int, pages);
    QFETCH(int, threads);

    const QString source = fixture("slow.pdf", fixtures::pages(pages, slowToDraw(18)));
    const QString output = path("slow-out.pdf");
    QFile::remove(output);
    std::stop_source stop;
    // Well into the first pages, which are nowhere near done by then.
    const std::jthread canceller([stop]() mutable {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        stop.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    Compressor::EngineOptions options;
    options.threads = threads;
    const EngineRun run = runEngine(source, output, lowSize, stop, {}, options);
    // Only a page that went on drawing after the stop takes this long.
    QVERIFY(std::chrono::steady_clock::now() - started < std::chrono::seconds(30));
    QCOMPARE(run.outcome(), "cancelled");
    QCOMPARE(run.events, QStringList{"progress 0/" + QString::number(pages)});
    QVERIFY(qpdfAccepts(output));
    QCOMPARE(qpdfPageCount(output), 0);
}

// /dev/full is a Linux device that can be opened like a file but answers writes with "no space
// left". It gives the error without filling a disk.
void TestEngine::fullDeviceIsOutOfSpace() {
    const QString source = fixture("for-dev-full.pdf", fixtures::pages(3));
    const EngineRun run = runEngineInto(source, FileHandle::openForWriting("/dev/full"), lowSize);
    QCOMPARE(run.outcome(), "file error OutOfSpace");
    // The header already failed; the failure surfaces after page 1, before its callbacks.
    QCOMPARE(run.events, QStringList{"progress 0/3"});
}

// Run by the compressor_full_disk test inside a private mount namespace whose small tmpfs
// is named by QUILLMOTE_SMALL_TMPFS.
void TestEngine::fullFileSystemStopsAfterTheFailingPage() {
    const QString folder = qEnvironmentVariable("QUILLMOTE_SMALL_TMPFS");
    if (folder.isEmpty())
        QSKIP("needs a small file system (run as compressor_full_disk)");
    std::vector<Page> pages;
    for (int i = 1; i <= 60; ++i)
        pages.push_back(textPage(i));
    // The source goes into the ordinary temporary folder, so the small file system has to hold
    // just the copy. The highest setting makes the pages large enough for 60 of them to outgrow
    // it.
    const QString source = fixture("fills-the-disk.pdf", pages);
    const QString output = QDir(folder).filePath("copy.pdf");
    const EngineRun run = runEngine(source, output, high);
    QCOMPARE(run.outcome(), "file error OutOfSpace");
    QVERIFY(!run.events.contains("progress 60/60"));
    // The pages before the failing one fitted and were reported.
    QVERIFY(run.events.contains("first"));
}

// The engine's own page count must agree with what it has just written: seven pages in, seven
// reported, seven counted.
void TestEngine::countPagesOfACopy() {
    const QString source = fixture("count.pdf", fixtures::pages(7));
    const QString output = path("count-out.pdf");
    QCOMPARE(runEngine(source, output, lowSize).outcome(), "pages 7");
    QCOMPARE(Compressor::countPages(output), 7);
}

void TestEngine::countPagesOfGarbageIsUnreadable() {
    // Bytes of no type: text would be told apart as no PDF before MuPDF is asked.
    fixtures::writeBytes(path("garbage.pdf"), QByteArray("\x00\x01\x02garbage\x9f", 12).repeated(4));
    // A call that returns normally runs into QFAIL. An exception of another type is not caught
    // here and fails the test too.
    try {
        Compressor::countPages(path("garbage.pdf"));
        QFAIL("counted the pages of garbage");
    } catch (const Compressor::Failure& f) {
        QCOMPARE(f.kind, Kind::Damaged);
        QVERIFY2(f.reason.startsWith("cannot open the document: "), qPrintable(f.reason));
    }
}

// Runs the tests with a QCoreApplication, so no display is needed. The generated .moc file has to
// be included after the class, because a Q_OBJECT class defined in a source file has no header for
// moc's code to include.
QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
