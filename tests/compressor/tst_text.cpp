// Copies that keep their sources' text: what independent readers (poppler's pdftotext and
// pdffonts, qpdf) and MuPDF find in them, where they find each word, and that the pictures
// are those of a copy without text.

#include "tests/compressor/EngineRun.h"
#include "tests/compressor/PDFTools.h"
#include "tests/fixtures/PDFFixtures.h"
#include "tests/support/Corpus.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cctype>
#include <cmath>
#include <map>

using namespace quillmote;
using namespace quillmote::testing;
using fixtures::Box;
using fixtures::Page;

Q_DECLARE_METATYPE(quillmote::fixtures::Page)
Q_DECLARE_METATYPE(std::vector<quillmote::fixtures::Page>)
Q_DECLARE_METATYPE(std::vector<QByteArray>)

namespace {

constexpr Compressor::Settings keepingText{144, 0.75, true};
constexpr Compressor::Settings withoutText{144, 0.75, false};

const QByteArray sentence = "Searchable copies keep every word, quickly!";

Page textPage(const QByteArray& text = sentence) {
    Page page;
    page.text = text;
    return page;
}

Page rotated(int degrees) {
    Page page = textPage();
    page.rotate = degrees;
    return page;
}

QStringList wordsOf(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

QStringList wordsOf(const QByteArray& text) {
    return wordsOf(QString::fromUtf8(text));
}

// What pdftotext reads, of one page (1-based) or of all of them.
QString pdftotext(const QString& pdf, int page = 0) {
    QStringList arguments;
    if (page > 0)
        arguments << "-f" << QString::number(page) << "-l" << QString::number(page);
    const ToolRun run = runTool("pdftotext", arguments << pdf << "-");
    return run.exitCode == 0 ? run.output : QString();
}

struct WordBox {
    QString text;
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
};

// The words of page 1 with the boxes pdftotext gives them, in points from the top left of
// the visible page as it is shown.
std::vector<WordBox> wordBoxes(const QString& pdf) {
    const ToolRun run = runTool("pdftotext", {"-bbox", "-cropbox", "-f", "1", "-l", "1", pdf, "-"});
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<WordBox> boxes;
    for (auto it = word.globalMatch(run.output); it.hasNext();) {
        const auto m = it.next();
        boxes.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return boxes;
}

// A ToUnicode map of one-byte codes.
QByteArray toUnicodeMap(const std::vector<std::pair<char, QString>>& mapping) {
    QByteArray map =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Fixture def "
        "/CMapType 2 def\n1 begincodespacerange <00> <FF> endcodespacerange\n" +
        QByteArray::number(mapping.size()) + " beginbfchar\n";
    for (const auto& [code, text] : mapping) {
        map += "<" + QByteArray::number(static_cast<unsigned char>(code), 16).rightJustified(2, '0') + "> <";
        for (const QChar c : text)
            map += QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
        map += ">\n";
    }
    return map + "endbfchar endcmap CMapName currentdict /CMap defineresource pop end end\n";
}

// A one-page document drawing `content` with the fonts `fonts` (resource names to objects
// 5, 6...), followed by the objects `more` (numbered after the fonts).
std::vector<QByteArray> onePage(const QByteArray& content, const std::vector<QByteArray>& fonts,
                                const std::vector<QByteArray>& more = {}, const QByteArray& catalog = {},
                                const QByteArray& pageEntries = {}) {
    QByteArray resources;
    for (std::size_t i = 0; i < fonts.size(); ++i)
        resources += " /F" + QByteArray::number(i + 1) + " " + QByteArray::number(5 + i) + " 0 R";
    std::vector<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R" + catalog + " >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font <<" + resources +
            " >> >> /Contents 4 0 R" + pageEntries + " >>",
        fixtures::contentStreamObject({}, content),
    };
    objects.insert(objects.end(), fonts.begin(), fonts.end());
    objects.insert(objects.end(), more.begin(), more.end());
    return objects;
}

// "will suggest" in a Type 3 font whose glyphs are `height` units of its glyph space high,
// which `matrix` maps to text space, set at `size`: its letters are height x scale x size
// points high, whatever MuPDF takes the font's size for.
std::vector<QByteArray> type3Text(const QByteArray& matrix, double height, double size) {
    const QByteArray h = QByteArray::number(height);
    const QByteArray w = QByteArray::number(height * 0.6);
    const QByteArray glyph = w + " 0 0 0 " + QByteArray::number(height * 0.5) + " " + h + " d1 0 0 " +
                             QByteArray::number(height * 0.5) + " " + h + " re f";
    const QByteArray space = QByteArray::number(height * 0.3) + " 0 0 0 0 0 d1";
    std::vector<std::pair<char, QString>> mapping{{' ', " "}};
    QByteArray procs;
    QByteArray widths;
    for (char c = 'a'; c <= 'z'; ++c) {
        procs += "/" + QByteArray(1, c) + " 8 0 R ";
        mapping.emplace_back(c, QString(QChar(c)));
    }
    for (int code = 32; code <= 122; ++code)
        widths += (code == 32 ? QByteArray::number(height * 0.3) : code >= 'a' ? w : QByteArray("0")) + " ";
    QByteArray differences = "32 /space 97";
    for (char c = 'a'; c <= 'z'; ++c)
        differences += " /" + QByteArray(1, c);
    return onePage(
        "BT /F1 " + QByteArray::number(size) + " Tf 72 700 Td (will suggest) Tj ET",
        {"<< /Type /Font /Subtype /Type3 /FontBBox [0 0 0 0] /FontMatrix " + matrix + " /CharProcs << " +
         procs + "/space 9 0 R >> /Encoding << /Type /Encoding /Differences [" + differences +
         "] >> /FirstChar 32 /LastChar 122 /Widths [" + widths + "] /ToUnicode 6 0 R /Resources << >> >>"},
        {fixtures::contentStreamObject({}, toUnicodeMap(mapping)), QByteArray("null"),
         fixtures::contentStreamObject({}, glyph), fixtures::contentStreamObject({}, space)});
}

// Helvetica under glyph names it does not know, so that MuPDF finds its glyphs through the
// Unicode map and sizes their boxes by them, while the page sets them much closer, by the
// font's /Widths: every letter's box reaches into the next letter, the last one's into the
// next word.
std::vector<QByteArray> lettersWiderThanTheirAdvances(const QByteArray& text) {
    std::vector<std::pair<char, QString>> mapping;
    QByteArray names;
    QByteArray widths;
    for (int code = 32; code <= 126; ++code) {
        const char c = static_cast<char>(code);
        mapping.emplace_back(c, QString(QChar(c)));
        names += "/x" + QByteArray::number(code) + " ";
        widths += QByteArray(c == ' '          ? "150"
                             : std::isupper(c) ? "400"
                             : std::islower(c) ? "300"
                                               : "333") +
                  " ";
    }
    return onePage(
        "BT /F1 12 Tf 72 700 Td (" + text + ") Tj ET",
        {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 126 /Widths [" +
         widths + "] /Encoding << /Type /Encoding /Differences [32 " + names + "] >> /ToUnicode 6 0 R >>"},
        {fixtures::contentStreamObject({}, toUnicodeMap(mapping))});
}

// "देश श": the vowel sign of the first word set, taking no room, in a Type 3 font of its own
// over the letters of another font.
std::vector<QByteArray> markInAnotherFont() {
    const QByteArray letters = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 7 0 R >>";
    const QByteArray marks =
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 0 0] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs "
        "<< /m 9 0 R >> /Encoding << /Type /Encoding /Differences [97 /m] >> /FirstChar 97 /LastChar 97 "
        "/Widths [0] /ToUnicode 8 0 R /Resources << >> >>";
    return onePage("BT /F1 12 Tf 72 700 Td (a) Tj /F2 12 Tf (a) Tj /F1 12 Tf (b b) Tj ET", {letters, marks},
                   {fixtures::contentStreamObject({}, toUnicodeMap({{'a', QString::fromUtf8("\u0926")},
                                                                    {'b', QString::fromUtf8("\u0936")},
                                                                    {' ', " "}})),
                    fixtures::contentStreamObject({}, toUnicodeMap({{'a', QString::fromUtf8("\u0947")}})),
                    fixtures::contentStreamObject({}, "0 0 -300 750 -50 850 d1 -300 750 250 100 re f")});
}

// A text field whose value is "Alice" and whose stored appearance shows `stored`; the form
// asks viewers to draw its fields from their values when `needAppearances`.
std::vector<QByteArray> filledInForm(bool needAppearances, const QByteArray& stored) {
    const QByteArray shown = stored.isEmpty() ? QByteArray() : "BT /Helv 12 Tf 2 5 Td (" + stored + ") Tj ET";
    return onePage(
        "", {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
        {"<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Alice) /DA (/Helv 12 Tf 0 g) /Rect "
         "[72 680 272 700] /P 3 0 R /F 4 /AP << /N 7 0 R >> >>",
         fixtures::contentStreamObject(" /Type /XObject /Subtype /Form /BBox [0 0 200 20] /Resources << "
                                       "/Font << /Helv 5 0 R >> >>",
                                       "/Tx BMC " + shown + " EMC")},
        " /AcroForm << /Fields [6 0 R] /DR << /Font << /Helv 5 0 R >> >> /DA (/Helv 12 Tf 0 g)" +
            QByteArray(needAppearances ? " /NeedAppearances true" : "") + " >>",
        " /Annots [6 0 R]");
}
}  // namespace

class TestText : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Writes `pages`, makes a copy keeping their text and returns its path; fails the test
    // when the copy is not made or qpdf finds fault with it.
    QString copyOf(const std::vector<Page>& pages, const QString& name,
                   Compressor::Settings settings = keepingText) {
        const QString source = dir.filePath(name + ".pdf");
        fixtures::writePDF(source, pages);
        return copyOf(source, settings);
    }

    QString copyOf(const QString& source, Compressor::Settings settings = keepingText) {
        const QString copy = source + (settings.keepText ? "-text.pdf" : "-plain.pdf");
        QFile::remove(copy);
        const EngineRun run = runEngine(source, copy, settings);
        if (!run.pageCount) {
            QTest::qFail(qPrintable(run.outcome()), __FILE__, __LINE__);
            return {};
        }
        QString report;
        if (!qpdfAccepts(copy, &report))
            QTest::qFail(qPrintable(report), __FILE__, __LINE__);
        return copy;
    }

private slots:
    void roundTrip_data();
    void roundTrip();
    void wordBoxes_data();
    void wordBoxes();
    void picturesAreUnchanged();
    void faithfulText_data();
    void faithfulText();
    void formValuesAreDrawn();
    void unreadableText_data();
    void unreadableText();
    void oneFontForTheDocument();
    void mupdfReadsTheCopy();
    void withoutTheSwitchNoText();
    void corpusAgreement_data();
    void corpusAgreement();
};

void TestText::roundTrip_data() {
    QTest::addColumn<Page>("page");
    QTest::addColumn<QStringList>("words");
    const QStringList words = wordsOf(sentence);
    QTest::newRow("upright") << textPage() << words;
    for (const int degrees : {90, 180, 270, -90})
        QTest::newRow(qPrintable(QStringLiteral("rotated %1").arg(degrees))) << rotated(degrees) << words;
    Page cropped = textPage();
    cropped.cropBox = Box{50, 80, 560, 700};
    QTest::newRow("crop box away from the origin") << cropped << words;
    Page rotatedAndCropped = cropped;
    rotatedAndCropped.rotate = 90;
    QTest::newRow("crop box and rotation") << rotatedAndCropped << words;
    Page recognised = textPage();
    recognised.invisibleText = true;
    QTest::newRow("invisible text, as of a scan") << recognised << words;
    Page outside = textPage();
    outside.cropBox = Box{0, 100, 612, 792};
    outside.outsideText = "Trimmed away";
    QTest::newRow("text outside the visible page is left out") << outside << words;
    Page beyondTheBMP;
    beyondTheBMP.mappedText = "AB C";
    beyondTheBMP.mapping = {{'A', QString::fromUtf8("\xF0\x9D\x90\x80")},  // U+1D400
                            {'B', QString::fromUtf8("\xF0\x9F\x98\x80")},  // U+1F600
                            {'C', QString::fromUtf8("\xC3\xA9")}};
    QTest::newRow("characters beyond the BMP")
        << beyondTheBMP << QStringList{QString::fromUtf8("\xF0\x9D\x90\x80\xF0\x9F\x98\x80"), "é"};
    QTest::newRow("parentheses and backslashes")
        << textPage(R"(a (b) c\d)") << wordsOf(QByteArray(R"(a (b) c\d)"));
}

void TestText::roundTrip() {
    QFETCH(Page, page);
    QFETCH(QStringList, words);
    const QString copy = copyOf({page}, QTest::currentDataTag());
    QCOMPARE(wordsOf(pdftotext(copy)), words);
}

// Selecting a word of the copy selects where the word is in its picture: pdftotext places
// each word of the copy where it placed the word in the source.
void TestText::wordBoxes_data() {
    QTest::addColumn<Page>("page");
    for (const int degrees : {0, 90, 180, 270})
        QTest::newRow(qPrintable(QStringLiteral("rotated %1").arg(degrees))) << rotated(degrees);
    Page cropped = rotated(90);
    cropped.cropBox = Box{50, 80, 560, 700};
    QTest::newRow("cropped and rotated") << cropped;
}

void TestText::wordBoxes() {
    QFETCH(Page, page);
    const QString source = dir.filePath(QStringLiteral("boxes-%1.pdf").arg(QTest::currentDataTag()));
    fixtures::writePDF(source, {page});
    const QString copy = copyOf(source);
    const std::vector<WordBox> expected = ::wordBoxes(source);
    const std::vector<WordBox> found = ::wordBoxes(copy);
    QCOMPARE(found.size(), expected.size());
    QVERIFY(!expected.empty());
    // Along the line the boxes agree to a fraction of a letter. Across it each reader takes
    // its font's ascent and descent at the word's size: Helvetica's for the source, the
    // glyphless font's for the copy, on the same baseline.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const WordBox& e = expected[i];
        const WordBox& f = found[i];
        QCOMPARE(f.text, e.text);
        const bool vertical = e.y1 - e.y0 > e.x1 - e.x0 && e.text.size() > 1;
        const auto along = [&](const WordBox& b) {
            return vertical ? std::pair(b.y0, b.y1) : std::pair(b.x0, b.x1);
        };
        const auto across = [&](const WordBox& b) {
            return vertical ? std::pair(b.x0, b.x1) : std::pair(b.y0, b.y1);
        };
        const auto [e0, e1] = along(e);
        const auto [f0, f1] = along(f);
        QVERIFY2(std::abs(f0 - e0) < 0.5 && std::abs(f1 - e1) < 0.5,
                 qPrintable(QStringLiteral("%1: %2-%3 in the copy, %4-%5 in the source")
                                .arg(e.text)
                                .arg(f0)
                                .arg(f1)
                                .arg(e0)
                                .arg(e1)));
        const auto [ea, eb] = across(e);
        const auto [fa, fb] = across(f);
        const double overlap = std::min(eb, fb) - std::max(ea, fa);
        QVERIFY2(overlap > 0.8 * (eb - ea) && std::abs((fb - fa) - (eb - ea)) < 0.3 * (eb - ea),
                 qPrintable(QStringLiteral("%1: %2-%3 across in the copy, %4-%5 in the source")
                                .arg(e.text)
                                .arg(fa)
                                .arg(fb)
                                .arg(ea)
                                .arg(eb)));
    }
}

// The text goes over the picture and changes nothing of it: every page's JPEG, and the one
// the thumbnail is made from, are the bytes of a copy without text.
void TestText::picturesAreUnchanged() {
    std::vector<Page> pages{textPage(), rotated(90), rotated(180)};
    pages[1].colouredMarker = false;
    pages[2].invisibleText = true;
    const QString source = dir.filePath("pictures.pdf");
    fixtures::writePDF(source, pages);
    const QString plain = source + "-plain.pdf";
    const QString text = source + "-text.pdf";
    const EngineRun withoutRun = runEngine(source, plain, withoutText);
    const EngineRun withRun = runEngine(source, text, keepingText);
    QCOMPARE(withRun.outcome(), QStringLiteral("pages 3"));
    QCOMPARE(withoutRun.outcome(), QStringLiteral("pages 3"));
    QCOMPARE(withRun.firstPageJPEG, withoutRun.firstPageJPEG);
    QCOMPARE(listedImages(text), listedImages(plain));
    for (int page = 1; page <= 3; ++page) {
        const QByteArray jpeg = extractedJPEG(text, page, dir.path());
        QVERIFY(!jpeg.isEmpty());
        QCOMPARE(jpeg, extractedJPEG(plain, page, dir.path()));
    }
}

// Sources that MuPDF reads in ways of its own: what pdftotext reads from their copies, and
// for Type 3 fonts the height it gives their words, which is that of their glyphs (0: not
// checked). The glyphs stand on the baseline at 92 points from the top.
void TestText::faithfulText_data() {
    QTest::addColumn<std::vector<QByteArray>>("objects");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<double>("glyphHeight");
    const QStringList suggest{"will", "suggest"};
    QTest::newRow("Type 3 font in a glyph space of its own")
        << type3Text("[1 0 0 1 0 0]", 40, 0.3) << suggest << 12.0;
    QTest::newRow("Type 3 font of a hundred units to the em")
        << type3Text("[0.01 0 0 0.01 0 0]", 700, 3) << suggest << 21.0;
    QTest::newRow("Type 3 font of a thousand units to the em")
        << type3Text("[0.001 0 0 0.001 0 0]", 700, 12) << suggest << 8.4;
    const QByteArray committers = "LibreOffice New Code Committers (Source: web)";
    QTest::newRow("letters with boxes wider than their advances")
        << lettersWiderThanTheirAdvances(committers) << wordsOf(committers) << 0.0;
    QTest::newRow("a mark in a font of its own")
        << markInAnotherFont() << wordsOf(QString::fromUtf8("\u0926\u0947\u0936 \u0936")) << 0.0;
    QTest::newRow("form asking for its fields to be drawn")
        << filledInForm(true, {}) << QStringList{"Alice"} << 0.0;
    QTest::newRow("form asking for it, over a stale appearance")
        << filledInForm(true, "Stale") << QStringList{"Alice"} << 0.0;
    QTest::newRow("form drawn as stored") << filledInForm(false, "Stored") << QStringList{"Stored"} << 0.0;
}

void TestText::faithfulText() {
    QFETCH(std::vector<QByteArray>, objects);
    QFETCH(QStringList, words);
    QFETCH(double, glyphHeight);
    const QString source = dir.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
    fixtures::writeObjectsPDF(source, objects);
    const QString copy = copyOf(source);
    QCOMPARE(wordsOf(pdftotext(copy)), words);
    if (glyphHeight == 0)
        return;
    constexpr double baseline = 92;
    for (const WordBox& box : ::wordBoxes(copy)) {
        const double height = box.y1 - box.y0;
        const double overlap = std::min(box.y1, baseline) - std::max(box.y0, baseline - glyphHeight);
        QVERIFY2(std::abs(height - glyphHeight) < 0.25 * glyphHeight && overlap > 0.6 * glyphHeight,
                 qPrintable(QStringLiteral("%1: %2-%3 across, the glyphs %4-%5")
                                .arg(box.text)
                                .arg(box.y0)
                                .arg(box.y1)
                                .arg(baseline - glyphHeight)
                                .arg(baseline)));
    }
}

// The value a form asks to be drawn is in the copy's picture, not only in its text, and a
// form that does not ask keeps the empty appearance it stored.
void TestText::formValuesAreDrawn() {
    const auto inkInTheField = [&](bool needAppearances) {
        const QString source = dir.filePath(QStringLiteral("form-%1.pdf").arg(needAppearances));
        fixtures::writeObjectsPDF(source, filledInForm(needAppearances, {}));
        const Picture picture = decodeJPEG(extractedJPEG(copyOf(source, withoutText), 1, dir.path()));
        // The field's rectangle, 72 to 272 points across and 680 to 700 up a letter page.
        int ink = 0;
        for (int y = picture.height * 92 / 792; y < picture.height * 112 / 792; ++y) {
            for (int x = picture.width * 72 / 612; x < picture.width * 272 / 612; ++x) {
                const unsigned char* p = &picture.rgb[3 * (static_cast<std::size_t>(y) * picture.width + x)];
                ink += p[0] < 128 && p[1] < 128 && p[2] < 128;
            }
        }
        return ink;
    };
    QVERIFY(inkInTheField(true) > 20);
    QCOMPARE(inkInTheField(false), 0);
}

// A page whose text MuPDF finds no Unicode for, or whose font is damaged, keeps its picture;
// only what can be read of its text comes along, and the file is a copy like any other.
void TestText::unreadableText_data() {
    QTest::addColumn<Page>("page");
    QTest::addColumn<QStringList>("words");
    Page unmapped;
    unmapped.mappedText = "Nothing here maps";
    QTest::newRow("no character maps") << unmapped << QStringList{};
    Page beside = textPage("Readable words");
    beside.mappedText = "Nothing here maps";
    QTest::newRow("beside readable text") << beside << QStringList{"Readable", "words"};
    Page partly;
    partly.mappedText = "AxB";
    partly.mapping = {{'A', "a"}, {'B', "b"}};
    QTest::newRow("within a word") << partly << QStringList{"a", "b"};
    Page damaged = partly;
    damaged.damagedMappedFont = true;
    QTest::newRow("damaged font") << damaged << QStringList{"a", "b"};
}

void TestText::unreadableText() {
    QFETCH(Page, page);
    QFETCH(QStringList, words);
    const QString copy = copyOf({page, textPage("Next page")}, QTest::currentDataTag());
    QCOMPARE(listedImages(copy).size(), std::size_t{2});
    QCOMPARE(wordsOf(pdftotext(copy, 1)), words);
    QCOMPARE(wordsOf(pdftotext(copy, 2)), (QStringList{"Next", "page"}));
}

// Every page's text is set in the same embedded font, which readers take as a CID TrueType
// font with a Unicode map; a copy without any text has no font at all.
void TestText::oneFontForTheDocument() {
    const QString copy = copyOf({textPage(), rotated(90), textPage("Third page")}, "fonts");
    const QStringList lines = runTool("pdffonts", {copy}).output.split('\n', Qt::SkipEmptyParts).mid(2);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].simplified().split(' ').mid(1, 6),
             (QStringList{"CID", "TrueType", "Identity-H", "yes", "no", "yes"}));

    Page pictureOnly;
    const QString noText = copyOf({pictureOnly}, "no text");
    QCOMPARE(runTool("pdffonts", {noText}).output.split('\n', Qt::SkipEmptyParts).size(), 2);
    QCOMPARE(pdftotext(noText).trimmed(), QString());
}

// MuPDF, which reads the text from the sources, reads it from the copies too: a copy of a
// copy keeps the same words.
void TestText::mupdfReadsTheCopy() {
    Page beyondTheBMP = textPage();
    beyondTheBMP.mappedText = "AB";
    beyondTheBMP.mapping = {{'A', QString::fromUtf8("\xF0\x9D\x90\x80")}, {'B', "b"}};
    const QString copy = copyOf({beyondTheBMP, rotated(270)}, "mupdf");
    const QString again = copyOf(copy);
    QCOMPARE(wordsOf(pdftotext(again)), wordsOf(pdftotext(copy)));
    QCOMPARE(wordsOf(pdftotext(again, 2)), wordsOf(sentence));
}

void TestText::withoutTheSwitchNoText() {
    const QString copy = copyOf({textPage()}, "switched off", withoutText);
    QCOMPARE(pdftotext(copy).trimmed(), QString());
    QCOMPARE(runTool("pdffonts", {copy}).output.split('\n', Qt::SkipEmptyParts).size(), 2);
}

// The share of the words pdftotext reads from a corpus document that it reads from its copy
// as well. Where the two differ, poppler and MuPDF map the source's glyphs differently:
// poppler reads some of the thesis's mathematical symbols as control characters or digits
// (a prime as 0), MuPDF as the symbols they show, and the copy has MuPDF's reading.
void TestText::corpusAgreement_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<double>("least");
    QUILLMOTE_SKIP_WITHOUT_CORPUS();
    QTest::newRow("minimal-document") << corpus::file("minimal-document.pdf") << 0.99;
    QTest::newRow("pdflatex-4-pages") << corpus::file("pdflatex-4-pages.pdf") << 0.99;
    QTest::newRow("multicolumn") << corpus::file("multicolumn.pdf") << 0.99;
    QTest::newRow("google-doc-document") << corpus::file("google-doc-document.pdf") << 0.95;
    QTest::newRow("GeoTopo-komprimiert") << corpus::file("GeoTopo-komprimiert.pdf") << 0.9;
}

void TestText::corpusAgreement() {
    QFETCH(QString, source);
    QFETCH(double, least);
    const QString copy = dir.filePath(QFileInfo(source).fileName() + "-text.pdf");
    const EngineRun run = runEngine(source, copy, keepingText);
    QVERIFY2(run.pageCount, qPrintable(run.outcome()));
    const QStringList words = wordsOf(pdftotext(source));
    const double agreement = wordAgreement(words, wordsOf(pdftotext(copy)));
    qInfo("%s: %.1f%% of %lld words", qPrintable(QFileInfo(source).fileName()), 100 * agreement,
          static_cast<long long>(words.size()));
    QVERIFY2(agreement >= least, qPrintable(QString::number(agreement)));
}

QTEST_GUILESS_MAIN(TestText)
#include "tst_text.moc"
