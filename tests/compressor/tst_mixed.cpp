// Mixed copies: the source rewritten with each page kept or made its picture. What the
// engine chooses for documents whose pages share objects, inherit them or must not be
// rewritten, and what independent readers (qpdf, pdftotext, pdfimages) and MuPDF find in
// the copies it keeps.

#include "compressor/engine/MixedPlan.h"
#include "compressor/engine/SourceDocument.h"
#include "tests/compressor/EngineRun.h"
#include "tests/compressor/PDFTools.h"
#include "tests/fixtures/PDFFixtures.h"
#include "tests/support/Corpus.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <map>
#include <thread>

using namespace quillmote;
using namespace quillmote::testing;
using fixtures::pdfOfObjects;
using fixtures::streamObject;

Q_DECLARE_METATYPE(std::vector<bool>)
Q_DECLARE_METATYPE(std::vector<quillmote::testing::ListedImage>)

namespace {

constexpr Compressor::Settings mixedLowSize{96, 0.55, false, true};

// Bytes no coder can shrink, the same every run.
QByteArray noise(int size, unsigned seed) {
    QByteArray bytes(size, '\0');
    for (char& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 16);
    }
    return bytes;
}

// A 200 x 200 image of noise: far more bytes than a picture of the page that shows it.
QByteArray noiseImage(unsigned seed, bool grey = false) {
    const int components = grey ? 1 : 3;
    return streamObject("/Type /XObject /Subtype /Image /Width 200 /Height 200 /ColorSpace " +
                            QByteArray(grey ? "/DeviceGray" : "/DeviceRGB") + " /BitsPerComponent 8",
                        noise(200 * 200 * components, seed) + "\n");
}

// A one-pixel image.
QByteArray greyDot() {
    return streamObject(
        "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
        "/BitsPerComponent 8",
        "\x80\n");
}

// A TrueType font padded with noise, as a subset-less embedded font is large.
QByteArray largeFontFile(unsigned seed) {
    return streamObject({}, noise(150000, seed) + "\n");
}

QByteArray content(const QByteArray& text, bool image = false) {
    return streamObject({}, (image ? QByteArray("q 100 0 0 100 50 20 cm /Im Do Q\n") : QByteArray()) +
                                "BT /F1 12 Tf 20 170 Td (" + text + ") Tj ET\n");
}

QByteArray page(const QByteArray& entries) {
    return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] " + entries + " >>";
}

const QByteArray helvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

// Objects 1 and 2 are the catalog and the page tree of `kids`.
std::vector<QByteArray> document(const QByteArray& kids, int count, std::vector<QByteArray> rest,
                                 const QByteArray& catalog = {}, const QByteArray& tree = {}) {
    std::vector<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R " + catalog + " >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + " " + tree + " >>"};
    objects.insert(objects.end(), rest.begin(), rest.end());
    return objects;
}

// Two pages drawing one image and a third of text alone: neither of the two frees the image
// on its own, both together do.
QByteArray sharedImage() {
    const QByteArray resources = "/Resources << /Font << /F1 9 0 R >> /XObject << /Im 10 0 R >> >>";
    return pdfOfObjects(document(
        "3 0 R 5 0 R 7 0 R", 3,
        {page(resources + " /Contents 4 0 R"), content("Shared one"), page(resources + " /Contents 6 0 R"),
         content("Shared two"), page("/Resources << /Font << /F1 9 0 R >> >> /Contents 8 0 R"),
         content("Only text"), helvetica, noiseImage(1)}));
}

// The same with a large embedded font that the first two pages set their text in.
QByteArray sharedFont() {
    const QByteArray resources = "/Resources << /Font << /F1 9 0 R >> >>";
    return pdfOfObjects(document(
        "3 0 R 5 0 R 7 0 R", 3,
        {page(resources + " /Contents 4 0 R"), content("Large font one"),
         page(resources + " /Contents 6 0 R"), content("Large font two"),
         page("/Resources << /Font << /F1 10 0 R >> >> /Contents 8 0 R"), content("Only text"),
         "<< /Type /Font /Subtype /TrueType /BaseFont /Padded /FirstChar 32 /LastChar 32 /Widths [500] "
         "/FontDescriptor 11 0 R >>",
         helvetica,
         "<< /Type /FontDescriptor /FontName /Padded /Flags 32 /FontBBox [0 0 500 700] /ItalicAngle 0 "
         "/Ascent 700 /Descent 0 /CapHeight 700 /StemV 80 /FontFile2 12 0 R >>",
         largeFontFile(2)}));
}

// The page tree gives every page its font, and the first page its image; the second page
// inherits its resources and stays.
QByteArray inheritedResources() {
    return pdfOfObjects(
        document("3 0 R 5 0 R", 2,
                 {page("/Contents 4 0 R /Resources << /Font << /F1 7 0 R >> /XObject << /Im 8 0 R "
                       ">> >>"),
                  content("Own resources", true), page("/Contents 6 0 R"), content("Inherited resources"),
                  helvetica, noiseImage(3)},
                 {}, "/Resources << /Font << /F1 7 0 R >> >>"));
}

// The image itself is inherited by the two pages that draw it.
QByteArray inheritedImage() {
    return pdfOfObjects(document(
        "3 0 R 5 0 R 7 0 R", 3,
        {page("/Contents 4 0 R"), content("Inherits one", true), page("/Contents 6 0 R"),
         content("Inherits two", true), page("/Contents 8 0 R /Resources << /Font << /F1 9 0 R >> >>"),
         content("Own resources"), helvetica, noiseImage(4)},
        {}, "/Resources << /Font << /F1 9 0 R >> /XObject << /Im 10 0 R >> >>"));
}

// Two pages with one content stream, which shows each page's own image; with `field`, the
// second page holds a form field and must stay, and with it the stream it shares.
QByteArray sharedContent(bool field) {
    const QByteArray font = "/Font << /F1 8 0 R >>";
    const QByteArray widget = field ? " /Annots [11 0 R]" : "";
    return pdfOfObjects(document(
        "3 0 R 5 0 R 6 0 R", 3,
        {page("/Resources << " + font + " /XObject << /Im 9 0 R >> >> /Contents 4 0 R"),
         content("Shared content", true),
         page("/Resources << " + font + " /XObject << /Im 10 0 R >> >> /Contents 4 0 R" + widget),
         page("/Resources << " + font + " >> /Contents 7 0 R"), content("Only text"), helvetica,
         noiseImage(5), field ? greyDot() : noiseImage(9),
         "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (value) /Rect [10 10 90 30] /P 5 0 R >>"},
        field ? "/AcroForm << /Fields [11 0 R] >>" : ""));
}

// Marked content tied to a structure tree, on a page that becomes a picture and one that
// stays; with `allPictures`, the second page draws an image of its own and goes too. The
// second element holds the second page's marked content and a paragraph nested in it.
QByteArray tagged(bool allPictures) {
    const auto marked = [](const QByteArray& text, bool image) {
        return streamObject({}, "/P << /MCID 0 >> BDC " +
                                    (image ? QByteArray("q 100 0 0 100 50 20 cm /Im Do Q ") : QByteArray()) +
                                    "BT /F1 12 Tf 20 170 Td (" + text + ") Tj ET EMC\n");
    };
    const QByteArray secondImage = allPictures ? " /XObject << /Im 13 0 R >>" : "";
    return pdfOfObjects(document(
        "3 0 R 5 0 R", 2,
        {page("/Resources << /Font << /F1 7 0 R >> /XObject << /Im 8 0 R >> >> /Contents 4 0 R "
              "/StructParents 0"),
         marked("Tagged picture", true),
         page("/Resources << /Font << /F1 7 0 R >>" + secondImage + " >> /Contents 6 0 R /StructParents 1"),
         marked("Tagged text", allPictures), helvetica, noiseImage(6),
         "<< /Type /StructTreeRoot /K [10 0 R 11 0 R] /ParentTree << /Nums [0 [10 0 R] 1 "
         "[11 0 R]] >> /ParentTreeNextKey 2 /IDTree << /Names [(first) 10 0 R] >> >>",
         "<< /Type /StructElem /S /P /P 9 0 R /Pg 3 0 R /K 0 /ID (first) >>",
         "<< /Type /StructElem /S /Div /P 9 0 R /Pg 5 0 R /K [0 12 0 R] >>",
         "<< /Type /StructElem /S /P /P 11 0 R /Pg 3 0 R /K [<< /Type /MCR /Pg 3 0 R /MCID 0 >>] >>",
         allPictures ? noiseImage(12) : helvetica},
        "/StructTreeRoot 9 0 R /MarkInfo << /Marked true >>"));
}

// A signature field with a value: a rewrite would break what it signs.
QByteArray signedDocument() {
    return pdfOfObjects(document(
        "3 0 R 5 0 R", 2,
        {page("/Resources << /Font << /F1 7 0 R >> /XObject << /Im 8 0 R >> >> /Contents 4 0 R /Annots [9 0 "
              "R]"),
         content("Signed picture", true), page("/Resources << /Font << /F1 7 0 R >> >> /Contents 6 0 R"),
         content("Signed text"), helvetica, noiseImage(7),
         "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Signature1) /Rect [0 0 0 0] /P 3 0 R /V 10 0 R >>",
         "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /ByteRange [0 0 0 0] "
         "/Contents "
         "<00> >>"},
        "/AcroForm << /Fields [9 0 R] /SigFlags 3 >>"));
}

// A page drawing an image under a square annotation and a link, and a page of text with a
// square annotation too.
QByteArray annotated() {
    const QByteArray square =
        "<< /Type /Annot /Subtype /Square /Rect [120 120 180 180] /AP << /N 10 0 R >> >>";
    return pdfOfObjects(document(
        "3 0 R 5 0 R", 2,
        {page("/Resources << /Font << /F1 7 0 R >> /XObject << /Im 8 0 R >> >> /Contents 4 0 R "
              "/Annots [9 0 R 11 0 R]"),
         content("Annotated picture", true),
         page("/Resources << /Font << /F1 7 0 R >> >> /Contents 6 0 R /Annots [12 0 R]"),
         content("Annotated text"), helvetica, noiseImage(11), square,
         streamObject("/Type /XObject /Subtype /Form /BBox [0 0 60 60]", "1 0 0 rg 0 0 60 60 re f\n"),
         "<< /Type /Annot /Subtype /Link /Rect [20 160 120 185] /Border [0 0 0] /A << /S /URI /URI "
         "(https://example.org/) >> >>",
         square}));
}

// A page whose crop box lies inside its media box, turned by `rotate`, with a red square in
// its top left corner as stored and a large image drawn small; and a page of text.
QByteArray turned(int rotate) {
    return pdfOfObjects(document(
        "3 0 R 5 0 R", 2,
        {"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 220] /CropBox [20 30 180 190] /Rotate " +
             QByteArray::number(rotate) + " /Resources << /XObject << /Im 8 0 R >> >> /Contents 4 0 R >>",
         streamObject({}, "1 0 0 rg 30 140 40 40 re f q 20 0 0 20 150 40 cm /Im Do Q\n"),
         page("/Resources << /Font << /F1 7 0 R >> >> /Contents 6 0 R"), content("Turned text"), helvetica,
         noiseImage(13)}));
}

// Two pages holding form fields (so they stay) that draw one image, the first at 100 points
// square and the second at 150, and a page of text. The image is 400 pixels square, with
// `entries` saying what it is; `data` its samples, `extra` an object it refers to as 11 0 R.
QByteArray keptImage(const QByteArray& entries, const QByteArray& data, const QByteArray& extra = {}) {
    const QByteArray resources = "/Resources << /Font << /F1 9 0 R >> /XObject << /Im 10 0 R >> >>";
    const auto drawing = [](int side) {
        return streamObject({}, "q " + QByteArray::number(side) + " 0 0 " + QByteArray::number(side) +
                                    " 20 20 cm /Im Do Q BT /F1 12 Tf 20 180 Td (Kept image) Tj ET\n");
    };
    const auto field = [](int object, int page) {
        return "<< /Type /Annot /Subtype /Widget /FT /Tx /T (f" + QByteArray::number(object) +
               ") /V (v) /DA (/Helv 8 Tf 0 g) /Rect [170 5 195 15] /P " + QByteArray::number(page) +
               " 0 R >>";
    };
    return pdfOfObjects(document(
        "3 0 R 5 0 R 7 0 R", 3,
        {page(resources + " /Contents 4 0 R /Annots [12 0 R]"), drawing(100),
         page(resources + " /Contents 6 0 R /Annots [13 0 R]"), drawing(150),
         page("/Resources << /Font << /F1 9 0 R >> >> /Contents 8 0 R"), content("Only text"), helvetica,
         streamObject("/Type /XObject /Subtype /Image /Width 400 /Height 400 " + entries, data + "\n"),
         extra.isEmpty() ? helvetica : extra, field(12, 3), field(13, 5)},
        "/AcroForm << /Fields [12 0 R 13 0 R] /DR << /Font << /Helv 9 0 R >> >> >>"));
}

// A page drawing a grey image, and a page of text.
QByteArray greyImage() {
    return pdfOfObjects(document("3 0 R 5 0 R", 2,
                                 {page("/Resources << /Font << /F1 7 0 R >> /XObject << /Im 8 0 R >> >> "
                                       "/Contents 4 0 R"),
                                  content("Grey picture", true),
                                  page("/Resources << /Font << /F1 7 0 R >> >> "
                                       "/Contents 6 0 R"),
                                  content("Grey text"), helvetica, noiseImage(8, true)}));
}

// The document of these pages and objects after the catalog and the page tree, whose
// catalog leads to an outline kept in an object stream that is garbage: drawing never reads
// it, a rewrite must.
QByteArray withBrokenObjectStream(const QByteArray& kids, int count, std::vector<QByteArray> rest) {
    const int objectStream = 3 + static_cast<int>(rest.size());
    const int outline = objectStream + 1;
    const int xrefStream = outline + 1;
    rest.push_back(streamObject("/Type /ObjStm /N 1 /First 5", "this is not an object stream at all\n"));
    const std::vector<QByteArray> objects =
        document(kids, count, std::move(rest), "/Outlines " + QByteArray::number(outline) + " 0 R");
    QByteArray out = "%PDF-1.7\n";
    std::vector<qsizetype> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += QByteArray::number(static_cast<qulonglong>(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // Entries of one type byte, four offset bytes and two bytes of generation or index.
    const auto entry = [](int type, qsizetype field, int index) {
        QByteArray row(7, '\0');
        row[0] = static_cast<char>(type);
        for (int i = 0; i < 4; ++i)
            row[1 + i] = static_cast<char>(field >> (8 * (3 - i)));
        row[5] = static_cast<char>(index >> 8);
        row[6] = static_cast<char>(index);
        return row;
    };
    QByteArray rows = entry(0, 0, 65535);
    for (const qsizetype offset : offsets)
        rows += entry(1, offset, 0);
    rows += entry(2, objectStream, 0);
    const qsizetype xref = out.size();
    rows += entry(1, xref, 0);
    out += QByteArray::number(xrefStream) + " 0 obj\n" +
           streamObject("/Type /XRef /Size " + QByteArray::number(xrefStream + 1) + " /W [1 4 2] /Root 1 0 R",
                        rows + "\n") +
           "\nendobj\n";
    return out + "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
}

// A page drawing an image and a page of text.
QByteArray brokenObjectStream() {
    return withBrokenObjectStream(
        "3 0 R 5 0 R", 2,
        {page("/Resources << /Font << /F1 7 0 R >> /XObject << /Im 8 0 R >> >> /Contents 4 0 R"),
         content("Damaged picture", true), page("/Resources << /Font << /F1 7 0 R >> >> /Contents 6 0 R"),
         content("Damaged text"), helvetica, noiseImage(10)});
}

// Forty pages that share their text and its font: far too lean for pictures.
QByteArray leanBrokenObjectStream() {
    std::vector<QByteArray> rest{helvetica, content("Lean")};
    QByteArray kids;
    for (int i = 0; i < 40; ++i) {
        kids += QByteArray::number(5 + i) + " 0 R ";
        rest.push_back(page("/Resources << /Font << /F1 3 0 R >> >> /Contents 4 0 R"));
    }
    return withBrokenObjectStream(kids, 40, rest);
}

// What pdftotext reads of one page (1-based), or of all of them (0).
QString pdftotext(const QString& pdf, int page) {
    const QString number = QString::number(page);
    const QStringList pages = page > 0 ? QStringList{"-f", number, "-l", number} : QStringList{};
    const ToolRun run = runTool("pdftotext", pages + QStringList{pdf, "-"});
    return run.exitCode == 0 ? run.output.simplified() : QStringLiteral("(pdftotext failed)");
}

QStringList wordsOf(const QString& text) {
    return text.split(' ', Qt::SkipEmptyParts);
}

// What qpdf's JSON says under `key`, without the object numbers that a rewrite changes.
QJsonValue withoutObjectNumbers(const QJsonValue& value) {
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& item : value.toArray())
            array.append(withoutObjectNumbers(item));
        return array;
    }
    if (!value.isObject())
        return value;
    QJsonObject object;
    const QJsonObject source = value.toObject();
    for (auto it = source.begin(); it != source.end(); ++it) {
        if (it.key() != "object" && it.key() != "dest" && it.key() != "parent")
            object.insert(it.key(), withoutObjectNumbers(it.value()));
    }
    return object;
}

QJsonValue qpdfJSON(const QString& pdf, const QString& key) {
    const ToolRun run = runTool("qpdf", {"--json", "--json-key=" + key, pdf});
    return withoutObjectNumbers(QJsonDocument::fromJson(run.output.toUtf8()).object().value(key));
}

// The document information pdfinfo reads.
QStringList documentInfo(const QString& pdf) {
    static const QRegularExpression entry(
        QStringLiteral("^(Title|Subject|Keywords|Author|Creator|Producer|CreationDate|ModDate|Form):"));
    QStringList lines = runTool("pdfinfo", {pdf}).output.split('\n');
    lines.removeIf([](const QString& line) { return !entry.match(line).hasMatch(); });
    return lines;
}

// Page `index` drawn by MuPDF at 72 dpi and encoded: the same bytes for the same drawing.
QByteArray drawn(const QString& pdf, int index) {
    return Compressor::SourceDocument::open(pdf).render(index, {72, 0.9}).image.jpeg;
}

QString qdfOf(const QString& pdf) {
    const QString qdf = pdf + ".qdf";
    runTool("qpdf", {"--qdf", "--object-streams=disable", pdf, qdf});
    QFile file(qdf);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

}  // namespace

class MixedCopies : public QObject {
    Q_OBJECT

private slots:
    void choosesPagesForTheSmallerFile_data();
    void choosesPagesForTheSmallerFile();
    void refusesSourcesARewriteWouldChange_data();
    void refusesSourcesARewriteWouldChange();
    void prunesTheStructureTreeOfPicturePages_data();
    void prunesTheStructureTreeOfPicturePages();
    void picturesOfGreyPagesAreGrey();
    void recompressesOnlyWhatAJPEGHolds_data();
    void recompressesOnlyWhatAJPEGHolds();
    void picturesShowTheirPagesAsTheyAre_data();
    void picturesShowTheirPagesAsTheyAre();
    void annotationsStayLiveOnKeptPages();
    void pagesThatCannotBePicturesAreNotDrawn();
    void planWeighsSharedObjectsTogether();
    void offByDefault();
    void corpusCopiesAreNoBiggerThanPictures();

private:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name + ".pdf");
        fixtures::writeBytes(path, bytes);
        return path;
    }
    EngineRun compress(const QString& source, Compressor::Settings settings = mixedLowSize) {
        return runEngine(source, source + ".copy.pdf", settings);
    }

    QTemporaryDir dir_;
};

void MixedCopies::choosesPagesForTheSmallerFile_data() {
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<bool>("keepText");
    QTest::addColumn<std::vector<bool>>("pictures");
    QTest::newRow("image shared by two pages") << sharedImage() << false << std::vector{true, true, false};
    QTest::newRow("image shared, text kept") << sharedImage() << true << std::vector{true, true, false};
    QTest::newRow("font shared by two pages") << sharedFont() << false << std::vector{true, true, false};
    QTest::newRow("inherited resources kept") << inheritedResources() << false << std::vector{true, false};
    QTest::newRow("inherited image freed") << inheritedImage() << false << std::vector{true, true, false};
    QTest::newRow("shared content stream") << sharedContent(false) << false << std::vector{true, true, false};
    QTest::newRow("shared with a form field's page")
        << sharedContent(true) << false << std::vector{true, false, false};
    QTest::newRow("annotations") << annotated() << false << std::vector{true, false};
    QTest::newRow("annotations, text kept") << annotated() << true << std::vector{true, false};
}

// Every mixed copy is sound to qpdf, has the source's pages, draws the pages it keeps as
// the source does and keeps their words; picture pages keep theirs when text is kept.
void MixedCopies::choosesPagesForTheSmallerFile() {
    QFETCH(QByteArray, source);
    QFETCH(bool, keepText);
    QFETCH(std::vector<bool>, pictures);
    const QString path = write(QTest::currentDataTag(), source);
    Compressor::Settings settings = mixedLowSize;
    settings.keepText = keepText;
    const EngineRun run = compress(path, settings);
    QCOMPARE(run.outcome(), QStringLiteral("pages %1").arg(pictures.size()));
    QVERIFY2(run.made->mixed, qPrintable(run.made->mixedNote));
    QCOMPARE(run.made->picturePages, std::count(pictures.begin(), pictures.end(), true));
    const QString copy = path + ".copy.pdf";
    QString report;
    QVERIFY2(qpdfAccepts(copy, &report), qPrintable(report));
    QCOMPARE(qpdfPageCount(copy), static_cast<int>(pictures.size()));
    QVERIFY(QFileInfo(copy).size() < QFileInfo(path).size());
    // Nothing gains an appearance it did not have.
    QVERIFY(qdfOf(copy).count("/AP") <= qdfOf(path).count("/AP"));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const int index = static_cast<int>(i);
        const QString words = pdftotext(copy, index + 1);
        if (!pictures[i]) {
            QVERIFY2(drawn(copy, index) == drawn(path, index),
                     qPrintable(QStringLiteral("page %1").arg(index + 1)));
            QCOMPARE(words, pdftotext(path, index + 1));
        } else {
            QCOMPARE(words, keepText ? pdftotext(path, index + 1) : QString());
        }
    }
}

void MixedCopies::refusesSourcesARewriteWouldChange_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("note");
    QTest::newRow("encrypted") << "encrypted" << 2 << "encrypted";
    QTest::newRow("signed") << "signed" << 2 << "signed";
    QTest::newRow("damaged object stream") << "damaged" << 2 << "corrupt object stream";
    // Given up for the mixed copy at first, the copy of pictures is made after all.
    QTest::newRow("damaged object stream, lean pages") << "lean damaged" << 40 << "corrupt object stream";
}

// The copy of pictures stays, and the run says why there is no mixed copy: the source must
// not be rewritten, or the mixed copy failed.
void MixedCopies::refusesSourcesARewriteWouldChange() {
    QFETCH(QString, kind);
    QFETCH(int, pages);
    QFETCH(QString, note);
    const QString path = dir_.filePath(kind + ".pdf");
    if (kind == "encrypted") {
        fixtures::Page text;
        text.text = "Encrypted text";
        fixtures::writeEncryptedPDF(path, {text, text}, "", "owner");
    } else {
        fixtures::writeBytes(path, kind == "signed"    ? signedDocument()
                                   : kind == "damaged" ? brokenObjectStream()
                                                       : leanBrokenObjectStream());
    }
    const EngineRun run = compress(path);
    QCOMPARE(run.outcome(), QStringLiteral("pages %1").arg(pages));
    QVERIFY(!run.made->mixed);
    QCOMPARE(run.made->picturePages, pages);
    QVERIFY2(run.made->mixedNote.contains(note), qPrintable(run.made->mixedNote));
    QCOMPARE(listedImages(path + ".copy.pdf").size(), static_cast<std::size_t>(pages));
    QVERIFY(qpdfAccepts(path + ".copy.pdf"));
}

void MixedCopies::prunesTheStructureTreeOfPicturePages_data() {
    QTest::addColumn<bool>("allPictures");
    QTest::newRow("one page a picture") << false;
    QTest::newRow("every page a picture") << true;
}

// What marks a picture's content goes from the structure tree, and nothing leads to it; the
// tree goes when nothing of it is left.
void MixedCopies::prunesTheStructureTreeOfPicturePages() {
    QFETCH(bool, allPictures);
    const QString path = write(QTest::currentDataTag(), tagged(allPictures));
    const EngineRun run = compress(path);
    QVERIFY2(run.made && run.made->mixed, qPrintable(run.outcome()));
    QCOMPARE(run.made->picturePages, allPictures ? 2 : 1);
    const QString copy = path + ".copy.pdf";
    QString report;
    QVERIFY2(qpdfAccepts(copy, &report), qPrintable(report));
    const QString objects = qdfOf(copy);
    QVERIFY(!objects.isEmpty());
    QVERIFY(!objects.contains("/IDTree"));
    if (allPictures) {
        QVERIFY(!objects.contains("/StructTreeRoot"));
        QVERIFY(!objects.contains("/MarkInfo"));
        QVERIFY(!objects.contains("/StructParents"));
        QVERIFY(!objects.contains("/StructElem"));
        return;
    }
    QVERIFY(drawn(copy, 1) == drawn(path, 1));
    QCOMPARE(objects.count("/StructParents"), 1);
    QCOMPARE(objects.count("/Type /StructElem"), 1);
    QVERIFY(!objects.contains("/Type /MCR"));
    QVERIFY(objects.contains(QRegularExpression("/Nums \\[\\s*1\\s")));
}

// A picture shows its page's annotations, so only its links stay live over it; a kept page
// keeps all of its own.
void MixedCopies::annotationsStayLiveOnKeptPages() {
    const QString path = write("annotated", annotated());
    const EngineRun run = compress(path);
    QVERIFY2(run.made && run.made->mixed, qPrintable(run.outcome()));
    QCOMPARE(run.made->picturePages, 1);
    const QString objects = qdfOf(path + ".copy.pdf");
    QCOMPARE(objects.count("/Subtype /Square"), 1);
    QCOMPARE(objects.count("/Subtype /Link"), 1);
    QVERIFY(drawn(path + ".copy.pdf", 1) == drawn(path, 1));
    const Picture picture = decodeJPEG(extractedJPEG(path + ".copy.pdf", 1, dir_.path()));
    // The square annotation is in the picture, once.
    QVERIFY(picture.isRed(0.75, 0.25));
}

void MixedCopies::picturesShowTheirPagesAsTheyAre_data() {
    QTest::addColumn<int>("rotate");
    for (const int rotate : {0, 90, 180, 270})
        QTest::newRow(qPrintable(QStringLiteral("turned %1").arg(rotate))) << rotate;
}

// A picture keeps its page's boxes and turn, and shows the page where the page was: what
// is red or white on the source page is so on the copy's.
void MixedCopies::picturesShowTheirPagesAsTheyAre() {
    QFETCH(int, rotate);
    const QString path = write(QTest::currentDataTag(), turned(rotate));
    const EngineRun run = compress(path);
    QVERIFY2(run.made && run.made->mixed, qPrintable(run.outcome()));
    QCOMPARE(run.made->picturePages, 1);
    QCOMPARE(pageSizes(path + ".copy.pdf"), pageSizes(path));
    const Picture source = decodeJPEG(drawn(path, 0));
    const Picture copy = decodeJPEG(drawn(path + ".copy.pdf", 0));
    QCOMPARE(copy.width, source.width);
    QCOMPARE(copy.height, source.height);
    // Points away from the square's edges, where the JPEG's blocks blur red into white.
    const auto all = [](const Picture& picture, double fx, double fy,
                        bool (Picture::*is)(double, double) const) {
        for (const double dx : {-0.05, 0.0, 0.05}) {
            for (const double dy : {-0.05, 0.0, 0.05}) {
                if (!(picture.*is)(fx + dx, fy + dy))
                    return false;
            }
        }
        return true;
    };
    int red = 0;
    for (int y = 2; y < 19; ++y) {
        for (int x = 2; x < 19; ++x) {
            const double fx = x / 20.0;
            const double fy = y / 20.0;
            const QString where = QStringLiteral(" at %1, %2").arg(fx).arg(fy);
            if (all(source, fx, fy, &Picture::isRed)) {
                ++red;
                QVERIFY2(copy.isRed(fx, fy), qPrintable("red" + where));
            } else if (all(source, fx, fy, &Picture::isWhite)) {
                QVERIFY2(copy.isWhite(fx, fy), qPrintable("white" + where));
            }
        }
    }
    QVERIFY(red > 0);
}

void MixedCopies::recompressesOnlyWhatAJPEGHolds_data() {
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<std::vector<ListedImage>>("images");
    // Plain samples: the rewrite compresses what stays, so that the mixed copy is kept.
    const QByteArray rgb = QByteArray("\x20\x60\xA0", 3).repeated(400 * 400);
    const QByteArray grey(400 * 400, '\x60');
    const QByteArray bits(400 * 50, '\x0f');
    // Recompressed once, at the larger of the two sizes it is drawn: 150 points at 96 dpi.
    const std::vector<ListedImage> recompressed{{1, 200, 200, "jpeg", 3}, {2, 200, 200, "jpeg", 3}};
    const auto unchanged = [](int components) {
        return std::vector<ListedImage>{{1, 400, 400, "image", components},
                                        {2, 400, 400, "image", components}};
    };
    QTest::newRow("RGB") << keptImage("/ColorSpace /DeviceRGB /BitsPerComponent 8", rgb) << recompressed;
    QTest::newRow("grey") << keptImage("/ColorSpace /DeviceGray /BitsPerComponent 8", grey)
                          << std::vector<ListedImage>{{1, 200, 200, "jpeg", 1}, {2, 200, 200, "jpeg", 1}};
    QTest::newRow("soft mask kept")
        << keptImage(
               "/ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask 11 0 R", rgb,
               streamObject("/Type /XObject /Subtype /Image /Width 400 /Height 400 /ColorSpace /DeviceGray "
                            "/BitsPerComponent 8",
                            grey + "\n"))
        << std::vector<ListedImage>{{1, 200, 200, "jpeg", 3},
                                    {1, 400, 400, "image", 1},
                                    {2, 200, 200, "jpeg", 3},
                                    {2, 400, 400, "image", 1}};
    QTest::newRow("image mask") << keptImage("/ImageMask true /BitsPerComponent 1", bits) << unchanged(1);
    QTest::newRow("colour-key mask")
        << keptImage("/ColorSpace /DeviceRGB /BitsPerComponent 8 /Mask [0 20 0 20 0 20]", rgb)
        << unchanged(3);
    QTest::newRow("1-bit") << keptImage("/ColorSpace /DeviceGray /BitsPerComponent 1", bits) << unchanged(1);
    QTest::newRow("decode array") << keptImage("/ColorSpace /DeviceGray /BitsPerComponent 8 /Decode [1 0]",
                                               grey)
                                  << unchanged(1);
    QTest::newRow("CMYK") << keptImage("/ColorSpace /DeviceCMYK /BitsPerComponent 8",
                                       QByteArray(400 * 400 * 4, '\x60'))
                          << unchanged(4);
    QTest::newRow("DeviceN of five colourants")
        << keptImage("/ColorSpace [/DeviceN [/A /B /C /D /E] /DeviceCMYK 11 0 R] /BitsPerComponent 8",
                     QByteArray(400 * 400 * 5, '\x60'),
                     streamObject("/FunctionType 4 /Domain [0 1 0 1 0 1 0 1 0 1] /Range [0 1 0 1 0 1 0 1]",
                                  "{ pop pop pop pop 0 0 0 }\n"))
        << unchanged(5);
}

// Kept pages' images drawn finer than the resolution become JPEGs at it, each once, with
// as many components as their colour space has; what a JPEG cannot hold as it is stays.
void MixedCopies::recompressesOnlyWhatAJPEGHolds() {
    QFETCH(QByteArray, source);
    QFETCH(std::vector<ListedImage>, images);
    const QString path = write(QStringLiteral("kept image, %1").arg(QTest::currentDataTag()), source);
    const EngineRun run = compress(path);
    QVERIFY2(run.made && run.made->mixed,
             qPrintable(run.outcome() + " " + (run.made ? run.made->mixedNote : "")));
    QCOMPARE(run.made->picturePages, 0);
    const bool changed = images.front().encoding == "jpeg";
    QCOMPARE(run.made->recompressedPages, changed ? 2 : 0);
    const QString copy = path + ".copy.pdf";
    QString report;
    QVERIFY2(qpdfAccepts(copy, &report), qPrintable(report));
    const std::vector<ListedImage> listed = listedImages(copy);
    QStringList seen;
    for (const ListedImage& image : listed)
        seen << QStringLiteral("page %1 %2x%3 %4 %5")
                    .arg(image.page)
                    .arg(image.width)
                    .arg(image.height)
                    .arg(image.encoding)
                    .arg(image.components);
    QVERIFY2(listed == images, qPrintable(seen.join(", ")));
    QCOMPARE(drawn(copy, 2), drawn(path, 2));
    if (!changed) {
        QCOMPARE(drawn(copy, 0), drawn(path, 0));
        return;
    }
    // The image shows the same colour, in the middle of where it is drawn.
    const Picture before = decodeJPEG(drawn(path, 0));
    const Picture after = decodeJPEG(drawn(copy, 0));
    QCOMPARE(after.width, before.width);
    const auto at = [](const Picture& picture, int channel) {
        const std::size_t x = picture.width * 35 / 100;
        const std::size_t y = picture.height * 65 / 100;
        return static_cast<int>(picture.rgb[(y * picture.width + x) * 3 + channel]);
    };
    for (int channel = 0; channel < 3; ++channel)
        QVERIFY2(std::abs(at(after, channel) - at(before, channel)) <= 12,
                 qPrintable(QString::number(channel)));
}

// A grey page's picture is a one-component JPEG, and is labelled so.
void MixedCopies::picturesOfGreyPagesAreGrey() {
    const QString path = write("grey", greyImage());
    const EngineRun run = compress(path);
    QVERIFY2(run.made && run.made->mixed, qPrintable(run.outcome()));
    QCOMPARE(run.made->picturePages, 1);
    const auto images = listedImages(path + ".copy.pdf");
    QCOMPARE(images.size(), std::size_t{1});
    QCOMPARE(images[0].page, 1);
    QCOMPARE(images[0].encoding, QStringLiteral("jpeg"));
    QCOMPARE(images[0].components, 1);
    QVERIFY(qdfOf(path + ".copy.pdf").contains("/ColorSpace /DeviceGray"));
}

// A long document of lean pages gives up its copy of pictures, and the pages that can never
// be pictures are not drawn: here the last one, whose pattern is too fine to draw at all,
// would fail the copy of pictures. The workers are slowed so that they cannot reach it
// before the engine has weighed the pages.
void MixedCopies::pagesThatCannotBePicturesAreNotDrawn() {
    fixtures::Page lean;
    lean.text = "Lean";
    std::vector<fixtures::Page> pages = fixtures::pages(60, lean);
    pages.back().patternStep = 0.001;
    const QString path = dir_.filePath("lean.pdf");
    fixtures::writePDF(path, pages);
    Compressor::EngineOptions options;
    options.threads = 1;
    options.pageFinished = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
    const EngineRun run = runEngine(path, path + ".copy.pdf", mixedLowSize, {}, {}, options);
    QCOMPARE(run.outcome(), QStringLiteral("pages 60"));
    QVERIFY(run.made->mixed);
    QCOMPARE(run.made->picturePages, 0);
    QVERIFY(qpdfAccepts(path + ".copy.pdf"));
    QCOMPARE(qpdfPageCount(path + ".copy.pdf"), 60);
    QVERIFY(drawn(path + ".copy.pdf", 0) == drawn(path, 0));
    // Without the switch, the same page fails the copy.
    QCOMPARE(runEngine(path, path + ".pictures.pdf", {96, 0.55}, {}, {}, options).outcome(),
             QStringLiteral("failure PageTooLarge"));
}

// Of three pages sharing a large object two may be pictures and one must stay: the object
// stays, so no page gains by being a picture; once all may go, all go together.
void MixedCopies::planWeighsSharedObjectsTogether() {
    Compressor::PageCosts costs{
        {{0, 1}, {0, 2}, {0, 3}}, {900000, 100, 100, 100}, {10, 11, 12, 13}, {false, false, true}};
    const std::vector<std::optional<std::int64_t>> pictureCost{50000, 50000, 50000};
    QCOMPARE(Compressor::choosePictures(costs, pictureCost), (Compressor::MixedChoice{false, false, false}));
    costs.mustKeep[2] = false;
    const auto all = Compressor::choosePictures(costs, pictureCost);
    QCOMPARE(all, (Compressor::MixedChoice{true, true, true}));
    QCOMPARE(Compressor::costOf(costs, pictureCost, all), 150000);
    // A page with a picture far larger than what it alone draws from stays.
    costs.sizes[0] = 100;
    QCOMPARE(Compressor::choosePictures(costs, pictureCost), (Compressor::MixedChoice{false, false, false}));
}

void MixedCopies::offByDefault() {
    QVERIFY(!Compressor::Settings{}.mixedPages);
    const QString path = write("default", sharedImage());
    const EngineRun run = compress(path, {96, 0.55});
    QVERIFY(run.made);
    QCOMPARE(*run.made, (Compressor::Made{3, false, 3, {}, 0}));
    QCOMPARE(listedImages(path + ".copy.pdf").size(), std::size_t{3});
}

// On real documents the mixed switch never makes a copy bigger than the copy of pictures,
// and each mixed copy is sound and complete: the source's pages, drawn alike, outline, page labels, form
// fields and document information, and its words as far as the copy of pictures keeps them.
void MixedCopies::corpusCopiesAreNoBiggerThanPictures() {
    QUILLMOTE_SKIP_WITHOUT_CORPUS();
    const Compressor::Settings pictures{96, 0.55, true};
    Compressor::Settings mixed = pictures;
    mixed.mixedPages = true;
    for (const QString& file : QDir(corpus::folder()).entryList({"*.pdf"}, QDir::Files, QDir::Name)) {
        const QString source = corpus::file(file);
        const QString name = QFileInfo(source).completeBaseName();
        const QString picturesCopy = dir_.filePath(name + "-pictures.pdf");
        const QString copy = dir_.filePath(name + "-mixed.pdf");
        const EngineRun picturesRun = runEngine(source, picturesCopy, pictures);
        const EngineRun mixedRun = runEngine(source, copy, mixed);
        QCOMPARE(mixedRun.pageCount.has_value(), picturesRun.pageCount.has_value());
        if (!mixedRun.pageCount)
            continue;
        QVERIFY2(QFileInfo(copy).size() <= QFileInfo(picturesCopy).size(), qPrintable(name));
        if (!mixedRun.made->mixed)
            continue;
        QString report;
        QVERIFY2(qpdfAccepts(copy, &report), qPrintable(name + ": " + report));
        QCOMPARE(qpdfPageCount(copy), static_cast<int>(*mixedRun.pageCount));
        // Every page that is neither a picture nor draws a recompressed image is drawn as in
        // the source.
        const auto sourceDocument = Compressor::SourceDocument::open(source);
        const auto copyDocument = Compressor::SourceDocument::open(copy);
        std::int64_t same = 0;
        for (int i = 0; i < sourceDocument.pageCount(); ++i)
            same += sourceDocument.render(i, {72, 0.9}).image.jpeg ==
                    copyDocument.render(i, {72, 0.9}).image.jpeg;
        QVERIFY2(same >= *mixedRun.pageCount - mixedRun.made->picturePages - mixedRun.made->recompressedPages,
                 qPrintable(name));
        for (const char* key : {"outlines", "pagelabels", "acroform"})
            QVERIFY2(qpdfJSON(copy, key) == qpdfJSON(source, key), qPrintable(name + ": " + key));
        QCOMPARE(documentInfo(copy), documentInfo(source));
        // Pictures keep the words MuPDF reads, which poppler may read otherwise (emoji, say):
        // as many as the copy of pictures keeps, or 99%.
        const QStringList words = wordsOf(pdftotext(source, 0));
        const double least = std::min(0.99, wordAgreement(words, wordsOf(pdftotext(picturesCopy, 0))));
        const double agreement = wordAgreement(words, wordsOf(pdftotext(copy, 0)));
        QVERIFY2(agreement >= least,
                 qPrintable(QStringLiteral("%1: %2 of the words").arg(name).arg(agreement)));
    }
}

QTEST_GUILESS_MAIN(MixedCopies)
#include "tst_mixed.moc"
