// Documents made to cost far more than their size, read with their text and links kept:
// each part that would take too much is left out or read once, never the file; the engine
// asks for no allocation past a limit, and keeps no memory from page to page.

#include "compressor/engine/SourceDocument.h"
#include "core/Cancelled.h"
#include "tests/compressor/EngineRun.h"
#include "tests/compressor/PDFTools.h"
#include "tests/fixtures/HostilePDFs.h"
#include "tests/fixtures/PDFFixtures.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <mupdf/fitz.h>

#include <optional>

using namespace quillmote;
using namespace quillmote::testing;
using namespace quillmote::Compressor;

namespace {

// The two settings differ only in their last field: true makes the engine carry text and links
// over, false leaves just the page pictures. With the other fields equal, the sizes of two copies
// of one file can be set against each other, as linksCostBytesInProportion does.
constexpr Settings keeping{72, 0.6, true};
constexpr Settings pictures{72, 0.6, false};

fixtures::Page textPage(const QByteArray& text) {
    fixtures::Page page;
    page.text = text;
    return page;
}

// QFileInfo gives 0 for a file that does not exist, so an upper bound on this size proves
// something only once the run's outcome has been checked.
qint64 sizeOf(const QString& path) {
    return QFileInfo(path).size();
}

}  // namespace

class TestHostile : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its _data twin by name and runs it once for each row, so both must
    // be renamed together.
    void requestPastALimitIsRefusedBeforeItIsMade_data();
    void requestPastALimitIsRefusedBeforeItIsMade();
    void entriesSharingATitleShareOneCopyOfIt();
    void labelTreeSharingItsArraysReadsLikeItsTwin();
    void longOutlineWatchesTheStopAndIsLeftOutPastItsBudget();
    void informationPastItsBudgetIsLeftOut();
    void glyphWithAnAbsurdBoxIsRefusedItsMemory();
    void pageWithTooMuchTextKeepsItsPicture_data();
    void pageWithTooMuchTextKeepsItsPicture();
    void linksToWhatIsNoPageAreDropped();
    void linksCostBytesInProportion();
    void renderingKeepsNoMemoryFromPageToPage();

private:
    // One directory serves all the tests and is removed with the object, so each test, and each
    // data row that writes files, needs file names of its own.
    QTemporaryDir dir_;
};

void TestHostile::requestPastALimitIsRefusedBeforeItIsMade_data() {
    QTest::addColumn<bool>("ceiling");  // a Ceiling of 16 MB, or only the page's limit
    QTest::addColumn<std::size_t>("request");
    QTest::addColumn<bool>("refused");
    constexpr std::size_t gigabytes = std::size_t{2} << 30;
    QTest::newRow("past the page's limit") << false << gigabytes << true;
    QTest::newRow("within the page's limit") << false << (std::size_t{1} << 20) << false;
    QTest::newRow("past a ceiling") << true << (std::size_t{32} << 20) << true;
    QTest::newRow("within a ceiling") << true << (std::size_t{1} << 20) << false;
}

void TestHostile::requestPastALimitIsRefusedBeforeItIsMade() {
    QFETCH(bool, ceiling);
    QFETCH(std::size_t, request);
    QFETCH(bool, refused);
    const mupdf::Context context = mupdf::newContext();
    fz_context* ctx = context.get();
    // The guards are declared after the context they watch, so they are destroyed before it, the
    // ceiling first.
    mupdf::Interruption interruption(context, {}, pageMemoryLimit);
    std::optional<mupdf::Ceiling> part;
    if (ceiling)
        part.emplace(context, std::size_t{16} << 20);
    // Measured once both guards stand, so that nothing they may take themselves is counted as the
    // request's.
    const std::size_t before = context.heldBytes();
    // This call returns null on refusal. The throwing fz_malloc would need an fz_try around it
    // here.
    void* block = fz_malloc_no_throw(ctx, request);
    // A refused request never reached the system: the context holds what it held.
    QCOMPARE(block == nullptr, refused);
    // Checked both ways: a refused request leaves the count as it was, a granted one must change
    // it.
    QCOMPARE(context.heldBytes() == before, refused);
    // Only the page's limit marks the whole page as over and sets the cookie's abort flag. A
    // request for 32 MB under the 16 MB ceiling leaves both untouched and shows in reached()
    // alone, so the caller can give up one part and go on with the page.
    QCOMPARE(interruption.overLimit(), refused && !ceiling);
    QCOMPARE(interruption.cookie()->abort != 0, refused && !ceiling);
    QCOMPARE(part && part->reached(), refused && ceiling);
    fz_free(ctx, block);
}

// With a copy for each entry, 1,000 entries of a 1 MB title would take about a gigabyte, from a
// file of less than 64 KB.
void TestHostile::entriesSharingATitleShareOneCopyOfIt() {
    const QString source = dir_.filePath("shared-title.pdf");
    const QString twin = dir_.filePath("shared-title-twin.pdf");
    constexpr int entries = 1000;
    constexpr int titleBytes = 1 << 20;
    fixtures::writeSharedTitleOutline(source, entries, titleBytes, true);
    fixtures::writeSharedTitleOutline(twin, entries, titleBytes, false);
    QVERIFY(sizeOf(source) < 64 * 1024);

    const DocumentExtras extras = SourceDocument::open(source).readExtras();
    QCOMPARE(extras.outline.size(), std::size_t{entries});
    QCOMPARE(extras.outline.front().title, QString(titleBytes, QLatin1Char('A')));
    // This compares addresses, not letters: implicitly shared QStrings point to the same buffer,
    // and constData() does not detach them.
    for (const OutlineItem& item : extras.outline)
        QCOMPARE(item.title.constData(), extras.outline.front().title.constData());

    const QString copy = dir_.filePath("shared-title-copy.pdf");
    const QString twinCopy = dir_.filePath("shared-title-twin-copy.pdf");
    QCOMPARE(runEngine(source, copy, keeping).outcome(), QStringLiteral("pages 1"));
    // The twin's copy sets the size to measure from. The allowance of 2 x 1,048,576 bytes has room
    // for one title even at two bytes a character.
    QCOMPARE(runEngine(twin, twinCopy, keeping).outcome(), QStringLiteral("pages 1"));
    // The title is written once, not once for each entry.
    QVERIFY2(sizeOf(copy) < sizeOf(twinCopy) + 2 * titleBytes, qPrintable(QString::number(sizeOf(copy))));
    QVERIFY(qpdfAccepts(copy));
    const DocumentExtras copied = SourceDocument::open(copy).readExtras();
    QCOMPARE(copied.outline.size(), std::size_t{entries});
    QCOMPARE(copied.outline.back().title, extras.outline.back().title);
}

void TestHostile::labelTreeSharingItsArraysReadsLikeItsTwin() {
    const QString source = dir_.filePath("shared-labels.pdf");
    const QString twin = dir_.filePath("shared-labels-twin.pdf");
    // A million leaves, each with the same range, for a reader that follows every node.
    fixtures::writeSharedArrayLabels(source, 6, 10, true);
    // Six levels of ten children each make the 10^6 leaves.
    fixtures::writeSharedArrayLabels(twin, 6, 10, false);
    const PageLabels labels = SourceDocument::open(source).readExtras().labels;
    QCOMPARE(labels, SourceDocument::open(twin).readExtras().labels);
    // Compared with a literal too, since two readings that failed alike would still equal each
    // other. The repeated range must come out once.
    QCOMPARE(labels, (PageLabels{{0, "r", {}, 1}}));
    QCOMPARE(runEngine(source, dir_.filePath("shared-labels-copy.pdf"), keeping).outcome(),
             QStringLiteral("pages 1"));
}

void TestHostile::longOutlineWatchesTheStopAndIsLeftOutPastItsBudget() {
    const QString source = dir_.filePath("long-outline.pdf");
    fixtures::writeLongOutline(source, 200'000);
    const SourceDocument document = SourceDocument::open(source);
    std::stop_source stop;
    stop.request_stop();
    // The stop is requested before reading starts, so the reader has to look at the token on its
    // way. The same document is read again below: a cancelled read must leave it usable.
    QVERIFY_THROWS_EXCEPTION(Cancelled, document.readExtras(stop.get_token()));
    // ignoreMessage also demands the message: the test fails if the warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("left out the outline"));
    QVERIFY(document.readExtras().outline.empty());
}

void TestHostile::informationPastItsBudgetIsLeftOut() {
    const QString within = dir_.filePath("information.pdf");
    const QString past = dir_.filePath("long-information.pdf");
    fixtures::writeLongInformation(within, 1'000'000);
    fixtures::writeLongInformation(past, 10'000'000);
    QCOMPARE(SourceDocument::open(within).readExtras().info.author, QStringLiteral("Ann Author"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("left out the document information"));
    QCOMPARE(SourceDocument::open(past).readExtras().info, DocumentInfo{});
    const QString copy = dir_.filePath("long-information-copy.pdf");
    // Each call covers a single message, so the engine's own reading of the file needs another.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("left out the document information"));
    QCOMPARE(runEngine(past, copy, keeping).outcome(), QStringLiteral("pages 1"));
    QVERIFY(sizeOf(copy) < 1 << 20);
}

void TestHostile::glyphWithAnAbsurdBoxIsRefusedItsMemory() {
    const QString source = dir_.filePath("huge-glyph.pdf");
    fixtures::writeType3GlyphPDF(source, 100'000);
    // Without text to keep, only drawing the page can meet the glyph. Unlike an outline, the
    // picture cannot be left out, so the run ends in a failure.
    const EngineRun run = runEngine(source, dir_.filePath("huge-glyph-copy.pdf"), pictures);
    QCOMPARE(run.outcome(), QStringLiteral("failure PageTooLarge"));
}

void TestHostile::pageWithTooMuchTextKeepsItsPicture_data() {
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("letters");
    // One word without a break, so a limit that counted only words would miss it.
    QTest::newRow("200,000 words") << 200'000 << 4;
    QTest::newRow("a word of a million letters") << 1 << 1'000'000;
}

void TestHostile::pageWithTooMuchTextKeepsItsPicture() {
    QFETCH(int, words);
    QFETCH(int, letters);
    const QString source = dir_.filePath(QStringLiteral("wordy-%1.pdf").arg(words));
    fixtures::writeWordyPDF(source, words, letters);
    const QString copy = dir_.filePath(QStringLiteral("wordy-%1-copy.pdf").arg(words));
    QCOMPARE(runEngine(source, dir_.filePath(QStringLiteral("wordy-%1-pictures.pdf").arg(words)), pictures)
                 .outcome(),
             QStringLiteral("pages 2"));
    // Set after the run for pictures alone, so that only the run that keeps text can satisfy it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("left out the text of page 1"));
    QCOMPARE(runEngine(source, copy, keeping).outcome(), QStringLiteral("pages 2"));
    QCOMPARE(listedImages(copy).size(), std::size_t{2});
    // The budget is each page's own: page 1 loses its text, page 2 keeps its word. Trimming
    // removes the form feeds pdftotext puts after pages.
    QCOMPARE(runTool("pdftotext", {copy, "-"}).output.trimmed(), QStringLiteral("Searchable"));
}

void TestHostile::linksToWhatIsNoPageAreDropped() {
    const QString source = dir_.filePath("links-to-non-pages.pdf");
    fixtures::Page page;
    // The fixtures number page i's object 5 + 2i: "page" -1 is their font, 50,000 no object.
    page.links = {{{72, 600, 144, 620}, {}, -1, "/Fit"},
                  {{72, 500, 144, 520}, {}, 50'000, "/Fit"},
                  {{72, 400, 144, 420}, {}, 1, "/Fit"}};
    fixtures::DocumentParts parts;
    // By that numbering the three targets are objects 3, 100,005 and 7, and only the last is a
    // page.
    parts.outline = {{"(Font)", -1, "/Fit", false, false, {}},
                     {"(Missing)", 50'000, "/Fit", false, false, {}},
                     {"(Second page)", 1, "/Fit", false, false, {}}};
    fixtures::writePDF(source, {page, fixtures::Page{}}, parts);
    const SourceDocument document = SourceDocument::open(source);
    const PageLinks links = document.render(0, Settings{9, 0.5, true}).links;
    QCOMPARE(links.size(), std::size_t{1});
    QCOMPARE(std::get<Destination>(links.front().target).page, 1);
    const Outline outline = document.readExtras().outline;
    // Outline entries are treated unlike links: one that leads nowhere keeps its place and title
    // and loses only its target.
    QCOMPARE(outline.size(), std::size_t{3});
    QVERIFY(!outline[0].target);
    QVERIFY(!outline[1].target);
    QCOMPARE(std::get<Destination>(*outline[2].target).page, 1);
}

void TestHostile::linksCostBytesInProportion() {
    const QString source = dir_.filePath("many-links.pdf");
    constexpr int pages = 64;
    constexpr int perPage = 512;
    fixtures::Page page;
    page.marker = false;
    for (int i = 0; i < perPage; ++i) {
        const double x = 10 + (i % 32) * 18;
        const double y = 10 + (i / 32) * 45;
        // 7 and 64 share no factor, so any 64 links in a row lead to 64 different pages, and each
        // page is the target of 8 of these 512 links.
        page.links.push_back({{x, y, x + 15, y + 10}, {}, (i * 7) % pages, "/XYZ 72 700 null"});
    }
    fixtures::writePDF(source, fixtures::pages(pages, page));
    const QString withLinks = dir_.filePath("many-links-copy.pdf");
    const QString without = dir_.filePath("many-links-pictures.pdf");
    QCOMPARE(runEngine(source, withLinks, keeping).outcome(), QStringLiteral("pages 64"));
    QCOMPARE(runEngine(source, without, pictures).outcome(), QStringLiteral("pages 64"));
    QVERIFY(qpdfAccepts(withLinks));
    // Both copies hold the same pictures, so the difference is what keeping the 64 x 512 = 32,768
    // links costs. The bound of 40 bytes each allows 1,310,720 bytes in all.
    const qint64 perLink = (sizeOf(withLinks) - sizeOf(without)) / (pages * perPage);
    QVERIFY2(perLink < 40, qPrintable(QString::number(perLink)));
    const SourceDocument copy = SourceDocument::open(withLinks);
    // The low cost must not come from dropping links: a page of the copy still has all 512.
    QCOMPARE(copy.render(5, Settings{9, 0.5, true}).links.size(), std::size_t{perPage});
}

void TestHostile::renderingKeepsNoMemoryFromPageToPage() {
    const QString source = dir_.filePath("book.pdf");
    // Each page leads to the next, as a book's references do.
    std::vector<fixtures::Page> book = fixtures::pages(300, textPage("A page of a long book"));
    for (int i = 0; i < 300; ++i)
        book[i].links = {{{72, 72, 144, 96}, {}, (i + 1) % 300, "/XYZ 72 700 null"}};
    fixtures::writePDF(source, book);
    const SourceDocument document = SourceDocument::open(source);
    const auto heldAfter = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            document.render(i, Settings{9, 0.5, true});
        // Caches may grow while pages are drawn. They are emptied before measuring, so that only
        // memory nobody gives back is counted.
        document.letGoOfCaches();
        return document.context().heldBytes();
    };
    // The first 20 pages take in whatever the document loads once, which would otherwise look like
    // growth.
    const std::size_t early = heldAfter(0, 20);
    const std::size_t late = heldAfter(20, 300);
    // 4,096 bytes over the 280 later pages is under 15 bytes a page, so even 16 bytes kept from
    // each, 4,480 in all, would fail.
    QVERIFY2(late <= early + 4096, qPrintable(QStringLiteral("%1 -> %2").arg(early).arg(late)));
}

QTEST_GUILESS_MAIN(TestHostile)
#include "tst_hostile.moc"
