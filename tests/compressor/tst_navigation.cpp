// A copy made to keep its source's text also keeps the source's outline, links, page labels
// and document information, pointing at the same places of the same pages, whatever the
// pages' rotation and crop box; a copy made without it is the picture-only copy it always was.

#include "compressor/engine/SourceDocument.h"
#include "tests/compressor/EngineRun.h"
#include "tests/compressor/PDFTools.h"
#include "tests/fixtures/PDFFixtures.h"
#include "tests/support/Corpus.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// Runs the engine over small PDFs with known navigation parts, and over corpus files, then
// compares source and copy. Both go through the same `readBack`, and the compare helpers walk the
// two results side by side. As both sides pass through one reader, some tests also ask an outside
// witness: `qpdf`, `pdfinfo` or the red marker in the copy's own pictures. The tests share just a
// temporary directory, so each chooses file names of its own. A failed check inside a helper
// returns from that helper alone; the test is still recorded as failed.
Q_DECLARE_METATYPE(quillmote::fixtures::DocumentParts)

using namespace quillmote;
using namespace quillmote::testing;
using namespace quillmote::Compressor;

namespace {

// The two settings differ in the last flag alone, so pictures made with one can be compared byte
// for byte with pictures made with the other.
constexpr Settings keeping{72, 0.6, true};
constexpr Settings pictures{72, 0.6, false};

// Holds what was read of either side: the tests fill one from the source and one from the copy.
struct Copy {
    DocumentExtras extras;
    std::vector<PageLinks> links;  // in page order
};

// What MuPDF reads of a document's outline, labels, information and links.
Copy readBack(const QString& path) {
    const SourceDocument document = SourceDocument::open(path);
    Copy copy{document.readExtras(), {}};
    // A page's links come back as part of its render, so every page is rendered just to collect
    // them and the picture is let go. Pushing in page order makes the index in `links` the page
    // index.
    for (int i = 0; i < document.pageCount(); ++i)
        copy.links.push_back(document.render(i, Settings{9, 0.5, true}).links);
    return copy;
}

// Two absent values match, while an absent one never matches a present one, not even 0. Once both
// are known to agree on presence, testing `a` is enough before both are dereferenced. For example,
// 722 and 722.004 match, 722 and 722.02 do not.
bool near(const std::optional<double>& a, const std::optional<double>& b) {
    return a.has_value() == b.has_value() && (!a || std::abs(*a - *b) < 0.01);
}

// Entries without a target match each other. Page destinations are compared with the tolerance of
// `near`, since their coordinates have been through a conversion in the copy; the page and the
// kind of fit must be equal.
bool samePlace(const std::optional<LinkTarget>& a, const std::optional<LinkTarget>& b) {
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    const auto* to = std::get_if<Destination>(&*a);
    const auto* other = std::get_if<Destination>(&*b);
    // At least one side is something other than a page destination, such as a web address, so the
    // variants are compared exactly. Variants holding different kinds are unequal.
    if (!to || !other)
        return *a == *b;
    return to->page == other->page && to->fit == other->fit && near(to->left, other->left) &&
           near(to->top, other->top);
}

void compareOutlines(const Outline& copy, const Outline& source) {
    // The sizes are checked first because the loop indexes `source` with positions of `copy`; a
    // mismatch returns here, before an index can run past the end.
    QCOMPARE(copy.size(), source.size());
    for (std::size_t i = 0; i < copy.size(); ++i) {
        QCOMPARE(copy[i].title, source[i].title);
        QCOMPARE(copy[i].open, source[i].open);
        QVERIFY2(samePlace(copy[i].target, source[i].target), qPrintable(copy[i].title));
        // Descends into both trees in step, so a child moved to another parent shows as a
        // difference in size or title. The recursion ends at entries without children.
        compareOutlines(copy[i].children, source[i].children);
    }
}

// Links are matched by position, so their order within a page counts as well as their number. Both
// levels check sizes before they index.
void compareLinks(const std::vector<PageLinks>& copy, const std::vector<PageLinks>& source) {
    QCOMPARE(copy.size(), source.size());
    for (std::size_t page = 0; page < copy.size(); ++page) {
        QCOMPARE(copy[page].size(), source[page].size());
        for (std::size_t i = 0; i < copy[page].size(); ++i) {
            const PageLink& a = copy[page][i];
            const PageLink& b = source[page][i];
            QVERIFY(samePlace(a.target, b.target));
            QVERIFY(std::abs(a.area.x0 - b.area.x0) < 0.01 && std::abs(a.area.y0 - b.area.y0) < 0.01 &&
                    std::abs(a.area.x1 - b.area.x1) < 0.01 && std::abs(a.area.y1 - b.area.y1) < 0.01);
        }
    }
}

// The marker of a page sits in the top-left corner of its visible box as it is stored:
// for this crop box, from (36, 688.5) to (103.5, 756) in the page's user space.
const fixtures::Box cropped{36, 36, 576, 756};
// A point near the middle of the marker: the box described above has its centre at (69.75,
// 722.25).
constexpr double markerX = 70;
constexpr double markerY = 722;

// Gives every page the same crop box, so that the marker lies at the same place in user space
// whatever the rotation.
fixtures::Page page(int rotate, std::vector<fixtures::Link> links) {
    fixtures::Page page;
    page.rotate = rotate;
    page.cropBox = cropped;
    page.links = std::move(links);
    return page;
}

// Three pages, the second and third turned: links to a website and to other pages, an
// outline two levels deep with open and closed entries, labels and a title outside ASCII.
QString writeNavigableFixture(const QString& path) {
    // A square of 40 points around the marker's middle, from (50, 702) to (90, 742). It lies
    // wholly inside the marker, so its centre must still show red after the page is turned.
    const fixtures::Box onMarker{markerX - 20, markerY - 20, markerX + 20, markerY + 20};
    const QByteArray atMarker =
        "/XYZ " + QByteArray::number(markerX) + " " + QByteArray::number(markerY) + " null";
    fixtures::DocumentParts parts;
    // Titles and destinations are written as PDF source: parentheses or angle brackets belong to
    // the string syntax. Page numbers count from 0. Tests address these entries by position, for
    // instance `outline[0].children[1]` for the one that fits the width, so a new entry belongs at
    // the end or the tests must follow.
    parts.outline = {
        {"(Introduction)",
         0,
         "/Fit",
         true,
         false,
         {{"<FEFF00440065007400610069006C00730020D834DD1E>", 1, atMarker, false, false, {}},
          {"(Width)", 2, "/FitH 700", false, false, {}}}},
        {"(Closed part)",
         2,
         atMarker,
         false,
         false,
         {{"(Inside)", 0, "/FitR 40 40 300 400", false, false, {}}}},
    };
    // Range keys are page indices counted from 0. The first page is numbered in lower-case roman
    // and the second starts a decimal range with a prefix at 5, so the three pages read i, A-5 and
    // A-6.
    parts.pageLabels = "<< /Nums [0 << /S /r >> 1 << /S /D /P (A-) /St 5 >>] >>";
    // The producer is given a recognisable value so that a test can check it does not reach the
    // copy.
    parts.info =
        "<< /Title <FEFF0047007200FC00DF00650020D834DD1E> /Author (Ann Author) /Subject (Links) "
        "/Keywords (outline, labels) /Producer (fixtures) >>";
    // The order of links on the first page matters: tests take the first as the web address and
    // the second as the link to the third page. The address has parentheses, which also delimit
    // strings in PDF, so it shows whether they survive the writing. The second page's link has a
    // destination with no coordinates, which covers absent `left` and `top` values.
    fixtures::writePDF(path,
                       {page(0, {{onMarker, "https://example.org/a(b)", 0, {}}, {onMarker, {}, 2, atMarker}}),
                        page(90, {{onMarker, {}, 0, "/XYZ null null null"}}),
                        page(270, {{onMarker, "mailto:ann@example.org", 0, {}}})},
                       parts);
    return path;
}

// Each outline entry as qpdf reads it: its depth, title and the page it leads to.
void addEntries(const QJsonArray& entries, int depth, QStringList& out) {
    // A parent is listed before its children, and the depth in front keeps the nesting, so one
    // flat list comparison covers the whole tree. The fixture's entry "Width" becomes "1 Width 3":
    // one level down, leading to the third page, as `qpdf` counts pages from 1 here.
    for (const QJsonValue entry : entries) {
        out << QStringLiteral("%1 %2 %3")
                   .arg(depth)
                   .arg(entry["title"].toString())
                   .arg(entry["destpageposfrom1"].toInt());
        addEntries(entry["kids"].toArray(), depth + 1, out);
    }
}

// Output that is not the expected JSON yields an empty list rather than an error, so a caller
// comparing two of these lists must also check that there is something in them.
QStringList outlineAsQpdfReadsIt(const QString& pdf) {
    const ToolRun json = runTool("qpdf", {"--json", "--json-key=outlines", pdf});
    QStringList entries;
    addEntries(QJsonDocument::fromJson(json.output.toUtf8())["outlines"].toArray(), 0, entries);
    return entries;
}

// The point (x, y) of the copy's page `index`, in points from the lower-left corner, shows
// the source's red marker.
void expectMarkerAt(const QString& copy, int index, double x, double y, const QString& scratch) {
    const std::vector<QSizeF> sizes = pageSizes(copy);
    // Must come before the size is looked up, as a copy with too few pages would otherwise be
    // indexed past its end.
    QVERIFY(static_cast<int>(sizes.size()) > index);
    const QSizeF size = sizes[static_cast<std::size_t>(index)];
    // The extraction counts pages from 1, while `index` counts from 0.
    const Picture picture = decodeJPEG(extractedJPEG(copy, index + 1, scratch));
    // The picture is asked by fractions of its width and height with the top as 0, so `y`,
    // measured from the bottom, is flipped. On a page of 540 x 720 points, (34, 686) becomes about
    // (0.063, 0.047), close to the top-left corner. Fractions make the check independent of the
    // picture's resolution.
    QVERIFY2(picture.isRed(x / size.width(), 1 - y / size.height()),
             qPrintable(QStringLiteral("page %1 at (%2, %3) of %4 x %5")
                            .arg(index + 1)
                            .arg(x)
                            .arg(y)
                            .arg(size.width())
                            .arg(size.height())));
}

}  // namespace

class TestNavigation : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void copyLeadsToTheSamePlaces();
    void linksAndTargetsCoverTheSameSpotOfTheTurnedPages();
    void titleLabelsAndOutlineAsOtherReadersSeeThem();
    // Fills the table of rows for the test of the same name without the suffix, which then runs
    // once per row.
    void damagedPartsLeaveWhatCouldBeRead_data();
    void damagedPartsLeaveWhatCouldBeRead();
    void aCopyCutShortLeadsOnlyToItsPages();
    void withoutKeepingTheCopyIsPicturesOnly();
    void corpusDocumentKeepsItsOutline_data();
    void corpusDocumentKeepsItsOutline();
};

// Compares everything read from the two files, then pins a few values outright, so that a mistake
// made alike in reading both sides would still show.
void TestNavigation::copyLeadsToTheSamePlaces() {
    const QString source = writeNavigableFixture(dir.filePath("navigable.pdf"));
    const QString output = dir.filePath("navigable-small.pdf");
    QCOMPARE(runEngine(source, output, keeping).outcome(), "pages 3");
    QString report;
    QVERIFY2(qpdfAccepts(output, &report), qPrintable(report));

    const Copy original = readBack(source);
    const Copy copy = readBack(output);
    // The fixture is read as it was written: the comparison below compares something.
    QCOMPARE(original.extras.outline.size(), 2u);
    QCOMPARE(original.extras.outline[0].children.size(), 2u);
    QCOMPARE(original.extras.outline[0].children[0].title, QString::fromUtf8("Details \U0001D11E"));
    QCOMPARE(original.links[0].size(), 2u);
    compareOutlines(copy.extras.outline, original.extras.outline);
    compareLinks(copy.links, original.links);
    QCOMPARE(copy.extras.labels, original.extras.labels);
    QCOMPARE(copy.extras.info, original.extras.info);

    // `std::get` throws when the target is of another kind, so these lines also check that the web
    // address stayed an address and the page link a page destination.
    const auto& uri = std::get<QByteArray>(copy.links[0][0].target);
    QCOMPARE(uri, QByteArray("https://example.org/a(b)"));
    const auto& toThird = std::get<Destination>(copy.links[0][1].target);
    QCOMPARE(toThird.page, 2);
    const auto& wide = std::get<Destination>(*copy.extras.outline[0].children[1].target);
    // The source asks for `/FitH 700`, which has to stay a fit to the width and not turn into a
    // plain position.
    QCOMPARE(wide.fit, Destination::Fit::Width);
    QCOMPARE(wide.page, 2);
    // MuPDF reads a rectangle to fit in the wrong space: the copy shows the whole page.
    const auto& fitted = std::get<Destination>(*copy.extras.outline[1].children[0].target);
    QCOMPARE(fitted.fit, Destination::Fit::Page);
    QCOMPARE(fitted.page, 0);
}

// Checks the copy against its own pictures instead of against the source: the fixture put its
// links and targets on the marker, so wherever the copy says they are, the picture must be red.
void TestNavigation::linksAndTargetsCoverTheSameSpotOfTheTurnedPages() {
    const QString source = writeNavigableFixture(dir.filePath("turned.pdf"));
    const QString output = dir.filePath("turned-small.pdf");
    QCOMPARE(runEngine(source, output, keeping).outcome(), "pages 3");
    const Copy copy = readBack(output);
    for (int page = 0; page < 3; ++page) {
        QVERIFY(!copy.links[static_cast<std::size_t>(page)].empty());
        // Taking the first link is allowed because the line above has made sure there is one.
        const CopyRect area = copy.links[static_cast<std::size_t>(page)].front().area;
        expectMarkerAt(output, page, (area.x0 + area.x1) / 2, (area.y0 + area.y1) / 2, dir.path());
    }
    // Outline entries and a link lead to the marker of pages turned by 90° and 270°, and of
    // the upright first page.
    const auto& toSecond = std::get<Destination>(*copy.extras.outline[0].children[0].target);
    // This entry and the link below it both lead to page index 2, turned by 270°; the entry above
    // leads to page index 1, turned by 90°.
    const auto& toThird = std::get<Destination>(*copy.extras.outline[1].target);
    const auto& linkToThird = std::get<Destination>(copy.links[0][1].target);
    for (const Destination& to : {toSecond, toThird, linkToThird}) {
        // Both coordinates are optional and are dereferenced in the next line, so they must be
        // known to be present.
        QVERIFY(to.left && to.top);
        expectMarkerAt(output, to.page, *to.left, *to.top, dir.path());
    }
}

void TestNavigation::titleLabelsAndOutlineAsOtherReadersSeeThem() {
    const QString source = writeNavigableFixture(dir.filePath("titled.pdf"));
    const QString output = dir.filePath("titled-small.pdf");
    QCOMPARE(runEngine(source, output, keeping).outcome(), "pages 3");
    const ToolRun info = runTool("pdfinfo", {"-enc", "UTF-8", output});
    QMap<QString, QString> fields;
    for (const QString& line : info.output.split('\n')) {
        // Splits at the first colon alone, so a value with colons in it, such as a time, stays
        // whole. Lines without a colon, or with nothing before it, are left out.
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            fields[line.left(colon)] = line.mid(colon + 1).trimmed();
    }
    QCOMPARE(fields["Title"], QString::fromUtf8("Gr\u00FC\u00DFe \U0001D11E"));
    QCOMPARE(fields["Author"], "Ann Author");
    QCOMPARE(fields["Keywords"], "outline, labels");
    // The source's producer described the source's file, not the copy.
    QVERIFY(!info.output.contains("fixtures"));
    // qpdf reports the labels as the copy holds them: each range's first page, style,
    // prefix and first number.
    const ToolRun json = runTool("qpdf", {"--json", "--json-key=pagelabels", output});
    QStringList ranges;
    for (const QJsonValue range : QJsonDocument::fromJson(json.output.toUtf8())["pagelabels"].toArray()) {
        const QJsonObject label = range["label"].toObject();
        ranges << QStringLiteral("%1 %2 %3 %4")
                      .arg(range["index"].toInt())
                      .arg(label["/S"].toString(), label["/P"].toString())
                      .arg(label["/St"].toInt(1));
    }
    QCOMPARE(ranges, QStringList({"0 /r  1", "1 /D u:A- 5"}));

    const QStringList outline = outlineAsQpdfReadsIt(output);
    // The fixture has two top-level entries with three children between them. Checking the count
    // first keeps two empty lists from passing as equal.
    QCOMPARE(outline.size(), 5);
    QCOMPARE(outline, outlineAsQpdfReadsIt(source));
}

void TestNavigation::damagedPartsLeaveWhatCouldBeRead_data() {
    QTest::addColumn<fixtures::DocumentParts>("parts");
    QTest::addColumn<int>("outlineEntries");  // at the top level, in the copy
    QTest::addColumn<int>("labels");

    fixtures::DocumentParts loop;
    // Both entries are sound by themselves; the flag below makes the chain of entries loop.
    // Expecting exactly 2 in the copy means each is read once and the walk ends.
    loop.outline = {{"(One)", 0, "/Fit", false, false, {}}, {"(Two)", 1, "/Fit", false, false, {}}};
    loop.outlineLoops = true;
    QTest::newRow("an outline that loops") << loop << 2 << 0;

    fixtures::DocumentParts dangling;
    // The second entry names page index 7 in a file of two pages. It still counts towards the 3
    // expected: an entry with nowhere to go keeps its title and its place.
    dangling.outline = {{"(Lost children)", 0, "/Fit", true, true, {}},
                        {"(Beyond the pages)", 7, "/Fit", false, false, {}},
                        {"(After)", 1, "/Fit", false, false, {}}};
    QTest::newRow("an entry whose children are missing") << dangling << 3 << 0;

    fixtures::DocumentParts labels;
    // The array should alternate page indices with dictionaries. Here 5 stands where a dictionary
    // belongs and a string where an index belongs, a later range has an unknown style and a
    // negative start, and the last begins beyond the two pages. The information is a string
    // instead of a dictionary.
    labels.pageLabels = "<< /Nums [0 5 (x) << /S /r >> 1 << /S /Q /St -4 >> 9 << /S /D >>] /Kids [1 0 R] >>";
    labels.info = "(not a dictionary)";
    QTest::newRow("labels and information that make no sense") << labels << 0 << 2;
}

void TestNavigation::damagedPartsLeaveWhatCouldBeRead() {
    QFETCH(fixtures::DocumentParts, parts);
    QFETCH(int, outlineEntries);
    QFETCH(int, labels);
    // Makes a file name of the row's name, so that each row works on its own source and copy.
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
    const QString source = dir.filePath(name + ".pdf");
    const QString output = dir.filePath(name + "-small.pdf");
    // The link covers the whole crop box but leads to page index 9, which a file of two pages does
    // not have.
    fixtures::writePDF(source, {page(0, {{cropped, {}, 9, "/Fit"}}), page(90, {})}, parts);
    QCOMPARE(runEngine(source, output, keeping).outcome(), "pages 2");
    QString report;
    QVERIFY2(qpdfAccepts(output, &report), qPrintable(report));
    const Copy copy = readBack(output);
    // The counts come from the row, not from the source, so losing the same entries on both sides
    // cannot pass unnoticed in the comparison below.
    QCOMPARE(static_cast<int>(copy.extras.outline.size()), outlineEntries);
    QCOMPARE(static_cast<int>(copy.extras.labels.size()), labels);
    const Copy original = readBack(source);
    compareOutlines(copy.extras.outline, original.extras.outline);
    compareLinks(copy.links, original.links);
}

void TestNavigation::aCopyCutShortLeadsOnlyToItsPages() {
    const QString source = writeNavigableFixture(dir.filePath("cut.pdf"));
    const QString output = dir.filePath("cut-small.pdf");
    std::stop_source stop;
    // Copies of a `std::stop_source` share one state, so the request made in the callback reaches
    // the run whichever way the source was handed over.
    QCOMPARE(runEngine(source, output, keeping, stop, [&] { stop.request_stop(); }).outcome(), "cancelled");
    QString report;
    QVERIFY2(qpdfAccepts(output, &report), qPrintable(report));
    QCOMPARE(qpdfPageCount(output), 1);
    const Copy copy = readBack(output);
    // The entries are all there; only those of the first page lead anywhere.
    QCOMPARE(copy.extras.outline.size(), 2u);
    // The first entry leads to page index 0, which was written; the second leads to page index 2,
    // which was not, so its target is gone while the entry stays.
    QVERIFY(copy.extras.outline[0].target);
    QVERIFY(!copy.extras.outline[1].target);
    // The source's ranges begin at page indices 0 and 1, and just the first of them falls within a
    // copy of one page.
    QCOMPARE(copy.extras.labels.size(), 1u);
    QCOMPARE(copy.extras.info.title, QString::fromUtf8("Gr\u00FC\u00DFe \U0001D11E"));
}

void TestNavigation::withoutKeepingTheCopyIsPicturesOnly() {
    const QString navigable = writeNavigableFixture(dir.filePath("plain-navigable.pdf"));
    const QString plain = dir.filePath("plain.pdf");
    // The same three rotations and crop box, but no links, outline, labels or information: the
    // pages look alike and differ in nothing else.
    fixtures::writePDF(plain, {page(0, {}), page(90, {}), page(270, {})});
    const QString fromNavigable = dir.filePath("plain-navigable-small.pdf");
    const QString fromPlain = dir.filePath("plain-small.pdf");
    QCOMPARE(runEngine(navigable, fromNavigable, pictures).outcome(), "pages 3");
    QCOMPARE(runEngine(plain, fromPlain, pictures).outcome(), "pages 3");
    QFile a(fromNavigable);
    QFile b(fromPlain);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    // Equal bytes also require that nothing peculiar to a run or a source, such as a time or a
    // file name, gets into a picture-only copy.
    QCOMPARE(bytes, b.readAll());
    // Equality alone would hold if both copies had such a part, so their names are looked for as
    // well.
    for (const char* part : {"/Outlines", "/Annots", "/PageLabels", "/Info"})
        QVERIFY(!bytes.contains(part));

    // Keeping them changes nothing of the pictures.
    const QString kept = dir.filePath("kept-small.pdf");
    QCOMPARE(runEngine(navigable, kept, keeping).outcome(), "pages 3");
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(extractedJPEG(kept, i, dir.path()), extractedJPEG(fromNavigable, i, dir.path()));
}

void TestNavigation::corpusDocumentKeepsItsOutline_data() {
    QTest::addColumn<QString>("name");
    QUILLMOTE_SKIP_WITHOUT_CORPUS();
    for (const char* name : {"pdflatex-outline.pdf", "mistitled_outlines_example.pdf",
                             "libre-office-link.pdf", "GeoTopo-komprimiert.pdf"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestNavigation::corpusDocumentKeepsItsOutline() {
    QFETCH(QString, name);
    const QString source = corpus::file(name);
    const QString output = dir.filePath(name + "-small.pdf");
    const EngineRun run = runEngine(source, output, Settings{36, 0.5, true});
    QVERIFY2(run.pageCount, qPrintable(run.outcome()));
    QString report;
    QVERIFY2(qpdfAccepts(output, &report), qPrintable(report));
    const Copy original = readBack(source);
    const Copy copy = readBack(output);
    std::size_t links = 0;
    for (const PageLinks& page : original.links)
        links += page.size();
    qInfo() << original.extras.outline.size() << "top-level outline entries," << links << "links,"
            << original.extras.labels.size() << "label ranges";
    // Two documents without outline and links would compare as equal and prove nothing, so such a
    // corpus file fails the test.
    QVERIFY2(!original.extras.outline.empty() || links > 0, "nothing to compare");
    compareOutlines(copy.extras.outline, original.extras.outline);
    compareLinks(copy.links, original.links);
    QCOMPARE(copy.extras.labels, original.extras.labels);
    QCOMPARE(copy.extras.info, original.extras.info);
}

QTEST_APPLESS_MAIN(TestNavigation)
#include "tst_navigation.moc"
