// A source document over many pages: what letting go of its caches frees, and that
// finding a page after letting go does not cost more the longer the document is; images
// drawn across bands, each from one decoding, where MuPDF draws them; and the words read
// of a page, none of them off it.

#include "compressor/engine/SourceDocument.h"
#include "tests/compressor/PDFTools.h"
#include "tests/fixtures/PDFFixtures.h"

#include <QTemporaryDir>
#include <QTest>

#include <mupdf/fitz.h>
#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>

using namespace quillmote;
using namespace quillmote::Compressor;
using fixtures::Box;
using fixtures::Page;

class TestSourceDocument : public QObject {
    Q_OBJECT

private slots:
    void findingAPageCostsAsMuchInALongDocument();
    void lettingGoFreesWhatPagesLoaded();
    void imagesAcrossBandsAreDrawnWhereMuPDFDrawsThem_data();
    void imagesAcrossBandsAreDrawnWhereMuPDFDrawsThem();
    void wordsLeaveOutTheLettersOffThePage();
};

namespace {

constexpr Settings tiny{9, 0.5};

// MuPDF's allocations for each of the last `pages` pages of a document of `count` pages,
// with the caches let go before each page as a document over its budget has them.
std::size_t allocationsPerPage(const QString& path, int count, int pages) {
    fixtures::writePDF(path, fixtures::pages(count));
    const SourceDocument document = SourceDocument::open(path);
    const std::size_t before = document.context().allocations();
    for (int i = count - pages; i < count; ++i) {
        document.letGoOfCaches();
        document.render(i, tiny);
    }
    return (document.context().allocations() - before) / static_cast<std::size_t>(pages);
}

}  // namespace

void TestSourceDocument::findingAPageCostsAsMuchInALongDocument() {
    QTemporaryDir dir;
    const std::size_t shortDocument = allocationsPerPage(dir.filePath("short.pdf"), 100, 20);
    const std::size_t longDocument = allocationsPerPage(dir.filePath("long.pdf"), 8000, 20);
    // Walking or reparsing a flat page tree of 8000 kids for each page would cost
    // thousands of allocations more than in a tree of 100.
    QVERIFY2(
        longDocument < shortDocument * 2,
        qPrintable(QStringLiteral("%1 allocations a page against %2").arg(longDocument).arg(shortDocument)));
}

void TestSourceDocument::lettingGoFreesWhatPagesLoaded() {
    QTemporaryDir dir;
    const QString path = dir.filePath("text.pdf");
    Page page;
    page.text = "Letting go of the caches";
    fixtures::writePDF(path, fixtures::pages(200, page));
    const SourceDocument document = SourceDocument::open(path);
    document.render(0, tiny);
    document.letGoOfCaches();
    const std::size_t afterOne = document.context().heldBytes();
    std::size_t rendering = 0;
    for (int i = 1; i < document.pageCount(); ++i) {
        document.render(i, tiny);
        rendering = std::max(rendering, document.context().heldBytes());
    }
    QVERIFY(rendering > afterOne);
    document.letGoOfCaches();
    // What the pages cached is let go again.
    const std::size_t after = document.context().heldBytes();
    QVERIFY2(
        after < rendering,
        qPrintable(
            QStringLiteral("%1 bytes held after letting go, %2 while rendering").arg(after).arg(rendering)));
}

namespace {

// An image of 1300 x 1650 pixels whose every part shows where it is: red grows to the
// right, green downwards, and blue waves in both directions.
constexpr int imageWidth = 1300;
constexpr int imageHeight = 1650;

unsigned char level(double value) {
    return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0, 255.0)));
}

std::vector<unsigned char> imageRGB() {
    std::vector<unsigned char> rgb;
    rgb.reserve(static_cast<std::size_t>(imageWidth) * imageHeight * 3);
    for (int y = 0; y < imageHeight; ++y) {
        for (int x = 0; x < imageWidth; ++x) {
            rgb.push_back(level(255.0 * x / imageWidth));
            rgb.push_back(level(255.0 * y / imageHeight));
            rgb.push_back(level(128 + 100 * std::sin(x / 60.0) * std::cos(y / 45.0)));
        }
    }
    return rgb;
}

QByteArray deflated(const std::vector<unsigned char>& data) {
    // qCompress puts the length in four bytes before the zlib stream.
    return qCompress(reinterpret_cast<const uchar*>(data.data()), static_cast<qsizetype>(data.size()), 6)
        .mid(4);
}

QByteArray jpegOf(const std::vector<unsigned char>& rgb) {
    struct Deleter {
        void operator()(void* handle) const { tjDestroy(handle); }
    };
    const std::unique_ptr<void, Deleter> compressor(tjInitCompress());
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (tjCompress2(compressor.get(), rgb.data(), imageWidth, 0, imageHeight, TJPF_RGB, &jpeg, &size,
                    TJSAMP_420, 90, 0) != 0)
        return {};
    QByteArray bytes(reinterpret_cast<const char*>(jpeg), static_cast<qsizetype>(size));
    tjFree(jpeg);
    return bytes;
}

std::vector<unsigned char> channel(const std::vector<unsigned char>& rgb, int which) {
    std::vector<unsigned char> one;
    for (std::size_t i = which; i < rgb.size(); i += 3)
        one.push_back(rgb[i]);
    return one;
}

// The image stored as `kind` says, as the dictionary's entries and its data; `mask`, when
// not empty, is a soft mask object it refers to as object 6.
struct StoredImage {
    QByteArray entries;
    QByteArray data;
    QByteArray mask;
};

StoredImage storedImage(const QByteArray& kind) {
    const std::vector<unsigned char> rgb = imageRGB();
    const QByteArray size =
        "/Width " + QByteArray::number(imageWidth) + " /Height " + QByteArray::number(imageHeight);
    if (kind == "jpeg")
        return {size + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode", jpegOf(rgb), {}};
    if (kind == "grey")
        return {size + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
                deflated(channel(rgb, 1)),
                {}};
    if (kind == "indexed") {
        // Indices of the green channel into a palette that turns them into colours.
        QByteArray palette;
        for (int i = 0; i < 256; ++i)
            palette += QByteArray::fromRawData(
                reinterpret_cast<const char*>(
                    std::array<unsigned char, 3>{level(i), level(255 - i), level(i / 2)}.data()),
                3);
        return {size + " /ColorSpace [/Indexed /DeviceRGB 255 <" + palette.toHex() +
                    ">] /BitsPerComponent 8 /Filter /FlateDecode",
                deflated(channel(rgb, 1)),
                {}};
    }
    if (kind == "soft mask")
        return {
            size + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /SMask 6 0 R",
            deflated(rgb),
            fixtures::streamObject("/Type /XObject /Subtype /Image " + size +
                                       " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode",
                                   deflated(channel(rgb, 0)))};
    // A stencil of squares 64 pixels wide, one bit a pixel, rows padded to whole bytes.
    std::vector<unsigned char> bits((imageWidth + 7) / 8 * imageHeight, 0);
    for (int y = 0; y < imageHeight; ++y) {
        for (int x = 0; x < imageWidth; ++x) {
            if ((x / 64 + y / 64) % 2)
                bits[y * ((imageWidth + 7) / 8) + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        }
    }
    return {size + " /ImageMask true /BitsPerComponent 1 /Filter /FlateDecode", deflated(bits), {}};
}

// A letter page showing the image over half its height, partly beyond its left edge.
void writeImagePage(const QString& path, const QByteArray& kind) {
    const StoredImage image = storedImage(kind);
    std::vector<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /Im 5 0 R >> >> "
        "/Contents 4 0 R >>",
        fixtures::contentStreamObject("", "0.1 0.3 0.6 rg q 330 0 0 420 -60 250 cm /Im Do Q"),
        fixtures::streamObject("/Type /XObject /Subtype /Image " + image.entries, image.data)};
    if (!image.mask.isEmpty())
        objects.push_back(image.mask);
    fixtures::writeObjectsPDF(path, objects);
}

// The page as MuPDF draws it in one piece, `width` x `height` pixels of RGB on white.
std::vector<unsigned char> drawnWhole(const QString& path, int width, int height) {
    struct Drop {
        void operator()(fz_context* ctx) const { fz_drop_context(ctx); }
    };
    const std::unique_ptr<fz_context, Drop> context(fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT));
    fz_context* ctx = context.get();
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    fz_document* doc = nullptr;
    fz_pixmap* pixmap = nullptr;
    fz_device* device = nullptr;
    fz_var(doc);
    fz_var(pixmap);
    fz_var(device);
    fz_try(ctx) {
        fz_register_document_handlers(ctx);
        doc = fz_open_document(ctx, path.toLocal8Bit().constData());
        pixmap = fz_new_pixmap_with_bbox_and_data(ctx, fz_device_rgb(ctx), fz_irect{0, 0, width, height},
                                                  nullptr, 0, rgb.data());
        fz_clear_pixmap_with_value(ctx, pixmap, 255);
        device = fz_new_draw_device(ctx, fz_identity, pixmap);
        fz_page* page = fz_load_page(ctx, doc, 0);
        fz_run_page(ctx, page, device, fz_scale(width / 612.0f, height / 792.0f), nullptr);
        fz_drop_page(ctx, page);
        fz_close_device(ctx, device);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, device);
        fz_drop_pixmap(ctx, pixmap);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) {
        rgb.clear();
    }
    return rgb;
}

}  // namespace

void TestSourceDocument::imagesAcrossBandsAreDrawnWhereMuPDFDrawsThem_data() {
    QTest::addColumn<QByteArray>("kind");
    // Decoded as rows, at half size by the JPEG decoder itself or halved after, or left to
    // be halved by MuPDF (indexed colours); drawn through a soft mask or as a stencil.
    for (const char* kind : {"jpeg", "grey", "indexed", "soft mask", "stencil"})
        QTest::newRow(kind) << QByteArray(kind);
}

void TestSourceDocument::imagesAcrossBandsAreDrawnWhereMuPDFDrawsThem() {
    QFETCH(QByteArray, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("image.pdf");
    writeImagePage(path, kind);
    // At 144 dpi the page is drawn in six bands, and the image crosses four of them.
    const testing::Picture drawn =
        testing::decodeJPEG(SourceDocument::open(path).render(0, {144, 0.92}).image.jpeg);
    const std::vector<unsigned char> whole = drawnWhole(path, drawn.width, drawn.height);
    QCOMPARE(whole.size(), drawn.rgb.size());
    // Band by band MuPDF draws the rows where bands meet a little differently, and the JPEG
    // changes every pixel a little; a part of the image drawn from the wrong place differs
    // by far more, across its whole band.
    const std::size_t strip = static_cast<std::size_t>(drawn.width) * 3 * 16;
    for (std::size_t start = 0; start < whole.size(); start += strip) {
        const std::size_t end = std::min(whole.size(), start + strip);
        double difference = 0;
        for (std::size_t i = start; i < end; ++i)
            difference += std::abs(int(whole[i]) - int(drawn.rgb[i]));
        difference /= static_cast<double>(end - start);
        QVERIFY2(difference < 8, qPrintable(QStringLiteral("rows from %1 differ by %2 on average")
                                                .arg(start / (drawn.width * 3))
                                                .arg(difference)));
    }
}

// The letters wholly outside the visible page are left out of its words, whether their
// text lies all outside or runs off the edge; those partly on the page stay.
void TestSourceDocument::wordsLeaveOutTheLettersOffThePage() {
    QTemporaryDir dir;
    const QString path = dir.filePath("edges.pdf");
    Page page;
    page.cropBox = Box{0, 100, 612, 792};
    page.text = "Seen";
    page.outsideText = "Trimmed away";
    page.edgeText = "in out";
    fixtures::writePDF(path, {page});
    Settings keepingText = tiny;
    keepingText.keepText = true;
    QStringList words;
    for (const PlacedWord& word : SourceDocument::open(path).render(0, keepingText).text)
        words << QString::fromUcs4(word.text.data(), static_cast<qsizetype>(word.text.size())).trimmed();
    QCOMPARE(words, (QStringList{"Seen", "in"}));
}

QTEST_GUILESS_MAIN(TestSourceDocument)
#include "tst_source_document.moc"
