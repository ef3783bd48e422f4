// The page encoder: optimized tables change the bytes, never the pixels; every coding gives
// the bytes libjpeg itself would make of the same rows, whatever the pixels and the page's
// size; grey pages become one-component JPEGs showing the same picture; a page handed over
// in bands is encoded as if it had come whole.

#include "compressor/engine/ColourRows.h"
#include "compressor/engine/PageEncoder.h"
#include "tests/compressor/EngineRun.h"
#include "tests/compressor/PDFTools.h"

#include <QTemporaryDir>
#include <QTest>

#include <turbojpeg.h>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <cstdio>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace quillmote;
using namespace quillmote::testing;
using Compressor::JPEGOptions;

Q_DECLARE_METATYPE(JPEGOptions)

namespace {

// An odd number of blocks each way: libjpeg pads the luma of the last column and row of
// blocks to whole pairs, with blocks of its own.
constexpr int width = 327;
constexpr int height = 243;

// A colourful picture with gradients, edges and noise, so that tables matter.
std::vector<unsigned char> picture(bool grey) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    unsigned seed = 7;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245 + 12345;
            const int noise = static_cast<int>((seed >> 16) % 24);
            unsigned char* px = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            px[0] = static_cast<unsigned char>((x * 255 / width + noise) % 256);
            px[1] = grey ? px[0] : static_cast<unsigned char>(((x / 20 + y / 20) % 2) * 200 + noise);
            px[2] = grey ? px[0] : static_cast<unsigned char>(y * 255 / height);
        }
    }
    return rgb;
}

JPEGOptions options(bool optimize, bool grey) {
    JPEGOptions o;
    o.optimizeCoding = optimize;
    o.greyWhenPossible = grey;
    return o;
}

Compressor::PageImage encode(const std::vector<unsigned char>& rgb, const JPEGOptions& o) {
    return Compressor::encodeJPEG(rgb.data(), width, height, width * 3, 0.75, o);
}

// The picture handed to a page encoder `bandRows` rows at a time.
Compressor::PageImage encodeInBands(const std::vector<unsigned char>& rgb, int bandRows, const JPEGOptions& o,
                                    Compressor::GreyRows& greyRows) {
    Compressor::PageEncoder encoder(width, height, 0.75, o, greyRows);
    for (int y = 0; y < height; y += bandRows)
        encoder.addRows(&rgb[static_cast<std::size_t>(y) * width * 3], std::min(bandRows, height - y),
                        width * 3);
    return encoder.finish();
}

// The picture with areas of one colour, as blank paper and filled shapes are: a white
// margin above, a coloured box from an odd place, a grey box and a flat right edge, whose
// blocks libjpeg pads with the last column.
std::vector<unsigned char> withFlatAreas(std::vector<unsigned char> rgb, bool grey) {
    const auto fill = [&](int x0, int y0, int x1, int y1, std::array<unsigned char, 3> colour) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                unsigned char* px = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
                for (int c = 0; c < 3; ++c)
                    px[c] = grey ? colour[0] : colour[c];
            }
        }
    };
    fill(0, 0, width, 40, {255, 255, 255});
    fill(37, 61, 201, 170, {30, 200, 90});
    fill(8, 176, 96, 240, {128, 128, 128});
    fill(width - 13, 40, width, height, {0, 0, 0});
    return rgb;
}

// The grey picture above `greyRows` rows, the colourful one below.
std::vector<unsigned char> greyAbove(int greyRows) {
    auto rgb = picture(false);
    const auto grey = picture(true);
    std::copy_n(grey.begin(), static_cast<std::size_t>(greyRows) * width * 3, rgb.begin());
    return rgb;
}

// The picture through libjpeg alone, its rows handed over one by one, set up as the engine
// sets up its own compressions: the reference for the engine's ways of counting the
// symbols, of transforming flat blocks, of keeping the coefficients and of handing over
// grey or colour rows.
QByteArray libjpegAlone(const std::vector<unsigned char>& rgb, int width, int height, bool grey, int quality,
                        const JPEGOptions& o) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &bytes, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.dct_method = quality >= 96 ? JDCT_ISLOW : JDCT_IFAST;
    cinfo.optimize_coding = o.optimizeCoding ? TRUE : FALSE;
    if (o.progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        const unsigned char* source = &rgb[static_cast<std::size_t>(y) * width * 3];
        for (int x = 0; x < width * cinfo.input_components; ++x)
            row[x] = source[grey ? 3 * x : x];
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray jpeg(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    std::free(bytes);
    return jpeg;
}

enum class Pixels { Noise, Saturated, GreyAndColour, NearlyGrey, Grey };

// Pixels of one of the kinds above, from a fixed seed: runs of grey and coloured pixels of
// every length, so that some of the sixteen pixels taken at once are all grey and some not.
std::vector<unsigned char> pixels(Pixels kind, int w, int h) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
    unsigned seed = 11;
    const auto next = [&seed] {
        seed = seed * 1103515245 + 12345;
        return static_cast<int>(seed >> 16);
    };
    constexpr unsigned char extremes[] = {0, 1, 254, 255};
    // Coloured first, so that no picture is grey all over.
    int run = next() % 40;
    bool grey = false;
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        unsigned char* px = &rgb[i];
        for (int c = 0; c < 3; ++c)
            px[c] = kind == Pixels::Saturated ? extremes[next() % 4] : static_cast<unsigned char>(next());
        if (kind == Pixels::Grey || kind == Pixels::NearlyGrey || (kind == Pixels::GreyAndColour && grey))
            px[1] = px[2] = px[0];
        if (kind == Pixels::NearlyGrey && !grey)
            px[next() % 3] ^= 1;
        if (run-- == 0) {
            run = next() % 40;
            grey = next() % 2 == 0;
        }
    }
    return rgb;
}

int largestDifference(const Picture& a, const Picture& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i)
        largest = std::max(largest, std::abs(int(a.rgb[i]) - int(b.rgb[i])));
    return largest;
}

}  // namespace

Q_DECLARE_METATYPE(Pixels)

class TestJPEG : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void optimizedTablesKeepThePixels_data();
    void optimizedTablesKeepThePixels();
    void bytesAreLibjpegsOwn_data();
    void bytesAreLibjpegsOwn();
    void anyPixelsGiveLibjpegsBytes_data();
    void anyPixelsGiveLibjpegsBytes();
    void conversionsAgree_data();
    void conversionsAgree();
    void greyPagesHaveOneComponent_data();
    void greyPagesHaveOneComponent();
    void greyJPEGShowsTheSamePicture();
    void greyPageInTheOutput();
    void bandsGiveTheSameBytes_data();
    void bandsGiveTheSameBytes();
    void rowsMustMatchThePage();
    void abandonedPagesFreeTheirMemory();
};

void TestJPEG::optimizedTablesKeepThePixels_data() {
    QTest::addColumn<bool>("grey");
    QTest::newRow("colour") << false;
    QTest::newRow("grey") << true;
}

void TestJPEG::optimizedTablesKeepThePixels() {
    QFETCH(bool, grey);
    const auto rgb = picture(grey);
    const auto standard = encode(rgb, options(false, true));
    const auto optimized = encode(rgb, options(true, true));
    QVERIFY(standard.jpeg != optimized.jpeg);
    QVERIFY(optimized.jpeg.size() < standard.jpeg.size());
    const Picture a = decodeJPEG(standard.jpeg);
    const Picture b = decodeJPEG(optimized.jpeg);
    QCOMPARE(a.width, width);
    QVERIFY(a.rgb == b.rgb);
}

void TestJPEG::bytesAreLibjpegsOwn_data() {
    QTest::addColumn<bool>("grey");
    QTest::addColumn<bool>("flatAreas");
    QTest::addColumn<double>("quality");
    QTest::addColumn<JPEGOptions>("coding");
    JPEGOptions progressive;
    progressive.progressive = true;
    const std::pair<const char*, JPEGOptions> codings[] = {
        {"optimized", options(true, true)}, {"standard", options(false, true)}, {"progressive", progressive}};
    for (const auto& [name, coding] : codings) {
        for (const bool flatAreas : {false, true}) {
            const QByteArray row = QByteArray(name) + (flatAreas ? ", flat areas" : "");
            QTest::newRow(row + ", colour") << false << flatAreas << 0.75 << coding;
            QTest::newRow(row + ", grey") << true << flatAreas << 0.75 << coding;
            QTest::newRow(row + ", colour, coarse") << false << flatAreas << 0.2 << coding;
            QTest::newRow(row + ", grey, fine") << true << flatAreas << 0.97 << coding;
        }
    }
}

// The encoder counts the symbols for optimized tables itself, copies the coefficients of
// flat blocks, keeps the coefficients packed between passes and hands grey rows over as it
// keeps them; the bytes must be those libjpeg makes of the rows on its own.
void TestJPEG::bytesAreLibjpegsOwn() {
    QFETCH(bool, grey);
    QFETCH(bool, flatAreas);
    QFETCH(double, quality);
    QFETCH(JPEGOptions, coding);
    const auto rgb = flatAreas ? withFlatAreas(picture(grey), grey) : picture(grey);
    const auto ours = Compressor::encodeJPEG(rgb.data(), width, height, width * 3, quality, coding);

    const QByteArray theirs =
        libjpegAlone(rgb, width, height, grey, static_cast<int>(quality * 100 + 0.5), coding);
    QCOMPARE(ours.components, grey ? 1 : 3);
    QVERIFY(ours.jpeg == theirs);
}

void TestJPEG::anyPixelsGiveLibjpegsBytes_data() {
    QTest::addColumn<Pixels>("kind");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<bool>("greyAllowed");

    const std::pair<const char*, Pixels> kinds[] = {{"noise", Pixels::Noise},
                                                    {"saturated", Pixels::Saturated},
                                                    {"grey and colour", Pixels::GreyAndColour},
                                                    {"nearly grey", Pixels::NearlyGrey}};
    // Odd and even sizes either side of libjpeg's blocks of 8 and 16.
    const std::pair<int, int> sizes[] = {{1, 1}, {7, 3}, {15, 17}, {16, 16}, {17, 15}, {33, 2}, {250, 95}};
    for (const auto& [name, kind] : kinds) {
        for (const auto& [w, h] : sizes)
            QTest::addRow("%s, %d x %d", name, w, h) << kind << w << h << true;
    }
    QTest::addRow("grey pixels as colour, 17 x 15") << Pixels::Grey << 17 << 15 << false;
    QTest::addRow("grey pixels as colour, 250 x 95") << Pixels::Grey << 250 << 95 << false;
}

// Colour rows are converted to YCbCr here, not by libjpeg; the bytes must still be libjpeg's
// own from the same RGB rows.
void TestJPEG::anyPixelsGiveLibjpegsBytes() {
    QFETCH(Pixels, kind);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(bool, greyAllowed);
    const auto rgb = pixels(kind, w, h);
    const auto coding = options(true, greyAllowed);
    const auto ours = Compressor::encodeJPEG(rgb.data(), w, h, w * 3, 0.75, coding);
    QCOMPARE(ours.components, 3);
    QVERIFY(ours.jpeg == libjpegAlone(rgb, w, h, false, 75, coding));
}

void TestJPEG::conversionsAgree_data() {
    QTest::addColumn<Pixels>("kind");
    QTest::addColumn<int>("w");
    QTest::newRow("grey and colour, 333") << Pixels::GreyAndColour << 333;
    QTest::newRow("saturated, 47") << Pixels::Saturated << 47;
    QTest::newRow("noise, 16") << Pixels::Noise << 16;
    QTest::newRow("noise, 1") << Pixels::Noise << 1;
}

// Each set of instructions this processor has converts as the plain loop does.
void TestJPEG::conversionsAgree() {
    QFETCH(Pixels, kind);
    QFETCH(int, w);
    constexpr int rows = 64;
    const auto rgb = pixels(kind, w, rows);
    const std::size_t lumaWidth = static_cast<std::size_t>(w + 15) / 16 * 16;
    const auto converted = [&](Compressor::Instructions instructions) {
        std::vector<unsigned char> samples(rows * lumaWidth * 2);
        for (int y = 0; y < rows; y += 2) {
            unsigned char* luma = &samples[y * lumaWidth];
            unsigned char* chroma = &samples[(rows + y) * lumaWidth];
            const unsigned char* upper = &rgb[static_cast<std::size_t>(y) * w * 3];
            Compressor::toYCbCr(upper, upper + w * 3, w, luma, luma + lumaWidth, chroma,
                                chroma + lumaWidth / 2, instructions);
        }
        return samples;
    };
    const auto plain = converted(Compressor::Instructions::OneByOne);
    for (const auto instructions : {Compressor::Instructions::SSSE3, Compressor::Instructions::AVX2}) {
        if (instructions <= Compressor::fastestInstructions())
            QVERIFY(converted(instructions) == plain);
    }
}

void TestJPEG::greyPagesHaveOneComponent_data() {
    QTest::addColumn<bool>("greyPixels");
    QTest::addColumn<bool>("greyAllowed");
    QTest::addColumn<int>("colouredX");        // of one pixel made coloured, -1 for none
    QTest::addColumn<int>("colouredChannel");  // the one of its red, green and blue changed
    QTest::addColumn<int>("components");

    QTest::newRow("all grey") << true << true << -1 << 0 << 1;
    QTest::newRow("colour") << false << true << -1 << 0 << 3;
    QTest::newRow("grey, but not allowed") << true << false << -1 << 0 << 3;
    // Rows are looked at sixteen pixels at a time, the rest of a row one by one: each
    // channel of a pixel counts, wherever it is.
    QTest::newRow("one coloured pixel stays RGB: last, blue") << true << true << width - 1 << 2 << 3;
    QTest::newRow("one coloured pixel stays RGB: first, green") << true << true << 0 << 1 << 3;
    QTest::newRow("one coloured pixel stays RGB: red") << true << true << 21 << 0 << 3;
    QTest::newRow("one coloured pixel stays RGB: blue") << true << true << 42 << 2 << 3;
    QTest::newRow("one coloured pixel stays RGB: green") << true << true << 310 << 1 << 3;
}

void TestJPEG::greyPagesHaveOneComponent() {
    QFETCH(bool, greyPixels);
    QFETCH(bool, greyAllowed);
    QFETCH(int, colouredX);
    QFETCH(int, colouredChannel);
    QFETCH(int, components);

    auto rgb = picture(greyPixels);
    if (colouredX >= 0)
        rgb[(static_cast<std::size_t>(height / 2) * width + colouredX) * 3 + colouredChannel] ^= 1;
    const auto image = encode(rgb, options(true, greyAllowed));
    QCOMPARE(image.components, components);
    int subsampling = 0;
    int colourspace = 0;
    int w = 0;
    int h = 0;
    tjhandle decoder = tjInitDecompress();
    QCOMPARE(tjDecompressHeader3(decoder, reinterpret_cast<const unsigned char*>(image.jpeg.constData()),
                                 static_cast<unsigned long>(image.jpeg.size()), &w, &h, &subsampling,
                                 &colourspace),
             0);
    tjDestroy(decoder);
    QCOMPARE(colourspace == TJCS_GRAY, components == 1);
}

void TestJPEG::greyJPEGShowsTheSamePicture() {
    const auto rgb = picture(true);
    const Picture asGrey = decodeJPEG(encode(rgb, options(true, true)).jpeg);
    const Picture asColour = decodeJPEG(encode(rgb, options(true, false)).jpeg);
    QCOMPARE(asGrey.width, asColour.width);
    // The same luminance coding; only the colour planes' rounding differs.
    QVERIFY2(largestDifference(asGrey, asColour) <= 4,
             qPrintable(QString::number(largestDifference(asGrey, asColour))));
}

void TestJPEG::greyPageInTheOutput() {
    fixtures::Page grey;
    grey.colouredMarker = false;
    grey.text = "black on white";
    const QString source = dir.filePath("grey-and-colour.pdf");
    fixtures::writePDF(source, {grey, fixtures::Page{}});
    const QString output = dir.filePath("grey-and-colour-out.pdf");
    QCOMPARE(runEngine(source, output, Compressor::Settings{96, 0.55}).outcome(), "pages 2");
    QVERIFY(qpdfAccepts(output));
    const auto images = listedImages(output);
    QCOMPARE(images.size(), 2u);
    QCOMPARE(images[0].components, 1);
    QCOMPARE(images[1].components, 3);
}

void TestJPEG::bandsGiveTheSameBytes_data() {
    QTest::addColumn<int>("greyRows");  // of the picture, above its colourful part
    QTest::addColumn<int>("bandRows");

    for (const int bandRows : {1, 7, 16, 100, height}) {
        const QByteArray rows = QByteArray::number(bandRows);
        QTest::newRow("colour, bands of " + rows) << 0 << bandRows;
        // Grey rows kept back, then expanded again when the first coloured row arrives.
        QTest::newRow("grey above colour, bands of " + rows) << 120 << bandRows;
        QTest::newRow("odd grey rows above colour, bands of " + rows) << 121 << bandRows;
        QTest::newRow("coloured last row, bands of " + rows) << height - 1 << bandRows;
        QTest::newRow("grey, bands of " + rows) << height << bandRows;
    }
}

void TestJPEG::bandsGiveTheSameBytes() {
    QFETCH(int, greyRows);
    QFETCH(int, bandRows);

    const auto rgb = greyAbove(greyRows);
    Compressor::GreyRows kept;  // reused memory of another size
    kept.atLeast(3);
    const auto banded = encodeInBands(rgb, bandRows, options(true, true), kept);
    const bool grey = greyRows == height;
    QCOMPARE(banded.components, grey ? 1 : 3);
    // A coloured page must be coded exactly as the same rows sent straight to RGB coding.
    const auto reference = encode(rgb, options(true, grey));
    QVERIFY(banded.jpeg == reference.jpeg);
    // The memory is used again for the next page.
    QVERIFY(encodeInBands(rgb, bandRows, options(true, true), kept).jpeg == reference.jpeg);
}

void TestJPEG::rowsMustMatchThePage() {
    const auto rgb = picture(false);
    Compressor::GreyRows greyRows;
    Compressor::PageEncoder tooMany(width, height, 0.75, {}, greyRows);
    tooMany.addRows(rgb.data(), height - 1, width * 3);
    // A caller that miscounts is the engine's own fault, not the document's.
    const auto failureKind = [](auto&& step) {
        try {
            step();
        } catch (const Compressor::Failure& f) {
            return nameOf(f.kind);
        }
        return QStringLiteral("no failure");
    };
    QCOMPARE(failureKind([&] { tooMany.addRows(rgb.data(), 2, width * 3); }), "Internal");

    Compressor::PageEncoder tooFew(width, height, 0.75, {}, greyRows);
    tooFew.addRows(rgb.data(), height - 1, width * 3);
    QCOMPARE(failureKind([&] { tooFew.finish(); }), "Internal");
}

void TestJPEG::abandonedPagesFreeTheirMemory() {
    // Standard tables write as the rows come, so the output block has grown many times by
    // the middle of this noisy page; a page that fails there is dropped without finishing.
    // A block freed twice would abort the test.
    constexpr int side = 900;
    std::vector<unsigned char> noise(static_cast<std::size_t>(side) * side * 3);
    unsigned seed = 3;
    for (auto& byte : noise) {
        seed = seed * 1103515245 + 12345;
        byte = static_cast<unsigned char>(seed >> 16);
    }
    Compressor::GreyRows greyRows;
    for (const bool optimize : {false, true}) {
        Compressor::PageEncoder encoder(side, side, 0.95, options(optimize, true), greyRows);
        encoder.addRows(noise.data(), side / 2, side * 3);
    }
    std::vector<unsigned char> greyNoise(noise.size());
    for (std::size_t i = 0; i < greyNoise.size(); ++i)
        greyNoise[i] = noise[i - i % 3];
    Compressor::PageEncoder encoder(side, side, 0.95, options(false, true), greyRows);
    encoder.addRows(greyNoise.data(), side / 2, side * 3);
    encoder.addRows(noise.data(), side / 4, side * 3);
}

QTEST_GUILESS_MAIN(TestJPEG)
#include "tst_jpeg.moc"
