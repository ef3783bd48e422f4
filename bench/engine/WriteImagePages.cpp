// Writes the documents of whole-page pictures that bench/engine/run measures beside the
// books, the same bytes on every run:
//
//   quillmote-bench-image-pages scan TEXT.pdf OUTPUT.pdf [PAGES]
//   quillmote-bench-image-pages photos OUTPUT.pdf [PAGES]
//
// "scan" scans the first PAGES (36) pages of TEXT.pdf as a desk scanner would: each drawn
// at 300 dpi on slightly tinted paper with grain, three in four in greyscale and every
// fourth in colour, and stored as one JPEG filling its page. "photos" makes PAGES (24) A4
// landscape pages, each showing one photograph-like JPEG of 4032 x 3024 pixels (a
// phone's twelve megapixels): soft gradients, shapes with sharp edges and grain.

#include "tests/fixtures/PDFFixtures.h"

#include <QByteArray>
#include <QString>

#include <mupdf/fitz.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace quillmote::fixtures;

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    bool grey = false;
    std::vector<unsigned char> samples;  // one byte a pixel when grey, else RGB
};

QByteArray jpegOf(const Picture& picture, int quality) {
    struct Deleter {
        void operator()(void* handle) const { tjDestroy(handle); }
    };
    const std::unique_ptr<void, Deleter> compressor(tjInitCompress());
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int format = picture.grey ? TJPF_GRAY : TJPF_RGB;
    const int subsampling = picture.grey ? TJSAMP_GRAY : TJSAMP_420;
    if (!compressor || tjCompress2(compressor.get(), picture.samples.data(), picture.width, 0, picture.height,
                                   format, &jpeg, &size, subsampling, quality, 0) != 0)
        throw std::runtime_error("cannot encode a JPEG");
    QByteArray bytes(reinterpret_cast<const char*>(jpeg), static_cast<qsizetype>(size));
    tjFree(jpeg);
    return bytes;
}

QByteArray number(double value) {
    return QByteArray::number(value, 'f', 2);
}

// Pages each showing one JPEG at the given place, objects numbered from the catalog on.
class ImageDocument {
public:
    void addPage(double width, double height, const QByteArray& jpeg, const Picture& picture, double x,
                 double y, double w, double h) {
        const QByteArray image = streamObject(
            "/Type /XObject /Subtype /Image /Width " + QByteArray::number(picture.width) + " /Height " +
                QByteArray::number(picture.height) + " /ColorSpace " +
                (picture.grey ? "/DeviceGray" : "/DeviceRGB") + " /BitsPerComponent 8 /Filter /DCTDecode",
            jpeg);
        const QByteArray content = contentStreamObject(
            "", "q " + number(w) + " 0 0 " + number(h) + " " + number(x) + " " + number(y) + " cm /Im Do Q");
        const int first = static_cast<int>(objects_.size()) + 3;  // after the catalog and the tree
        objects_.push_back(image);
        objects_.push_back(content);
        objects_.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(width) + " " +
                           number(height) + "] /Resources << /XObject << /Im " + QByteArray::number(first) +
                           " 0 R >> >> /Contents " + QByteArray::number(first + 1) + " 0 R >>");
        pages_.push_back(first + 2);
    }

    void write(const QString& path) const {
        QByteArray kids;
        for (const int page : pages_)
            kids += QByteArray::number(page) + " 0 R ";
        std::vector<QByteArray> all{"<< /Type /Catalog /Pages 2 0 R >>",
                                    "<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " +
                                        QByteArray::number(static_cast<int>(pages_.size())) + " >>"};
        all.insert(all.end(), objects_.begin(), objects_.end());
        writeObjectsPDF(path, all);
    }

private:
    std::vector<QByteArray> objects_;
    std::vector<int> pages_;
};

// Grain of a few levels either way, the same on every run and every standard library.
class Grain {
public:
    explicit Grain(std::uint32_t seed) : random_(seed) {}
    int next(int spread) {
        return static_cast<int>(random_() % static_cast<std::uint32_t>(2 * spread + 1)) - spread;
    }

private:
    std::mt19937 random_;
};

unsigned char clamped(double value) {
    return static_cast<unsigned char>(std::clamp(std::lround(value), 0L, 255L));
}

struct ContextDrop {
    void operator()(fz_context* ctx) const { fz_drop_context(ctx); }
};
using Context = std::unique_ptr<fz_context, ContextDrop>;

struct DocumentDrop {
    fz_context* ctx;
    void operator()(fz_document* doc) const { fz_drop_document(ctx, doc); }
};
using Document = std::unique_ptr<fz_document, DocumentDrop>;

struct PixmapDrop {
    fz_context* ctx;
    void operator()(fz_pixmap* pixmap) const { fz_drop_pixmap(ctx, pixmap); }
};

// Page `index` of `doc` at 300 dpi as the scanner sees it: ink a little lighter than black,
// paper a little darker than white (cream on a colour page), and grain over both.
Picture scanned(fz_context* ctx, fz_document* doc, int index, bool colour) {
    fz_pixmap* drawn = nullptr;
    fz_var(drawn);
    fz_try(ctx) {
        drawn = fz_new_pixmap_from_page_number(ctx, doc, index, fz_scale(300.0f / 72, 300.0f / 72),
                                               fz_device_gray(ctx), 0);
    }
    fz_catch(ctx) {
        throw std::runtime_error(std::string("cannot draw a page to scan: ") + fz_caught_message(ctx));
    }
    const std::unique_ptr<fz_pixmap, PixmapDrop> kept(drawn, PixmapDrop{ctx});
    fz_pixmap* pixmap = kept.get();
    Picture picture{fz_pixmap_width(ctx, pixmap), fz_pixmap_height(ctx, pixmap), !colour, {}};
    const unsigned char* samples = fz_pixmap_samples(ctx, pixmap);
    const std::ptrdiff_t stride = fz_pixmap_stride(ctx, pixmap);
    const double paper[3] = {colour ? 246.0 : 238.0, colour ? 240.0 : 238.0, colour ? 222.0 : 238.0};
    constexpr double ink = 34;
    Grain grain(static_cast<std::uint32_t>(1000 + index));
    picture.samples.reserve(static_cast<std::size_t>(picture.width) * picture.height * (colour ? 3 : 1));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const double coverage = 1 - samples[y * stride + x] / 255.0;
            for (int c = 0; c < (colour ? 3 : 1); ++c)
                picture.samples.push_back(clamped(paper[c] + (ink - paper[c]) * coverage + grain.next(3)));
        }
    }
    return picture;
}

void writeScan(const QString& text, const QString& output, int pages) {
    const Context context(fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT));
    fz_context* ctx = context.get();
    if (!ctx)
        throw std::runtime_error("cannot make a MuPDF context");
    fz_document* opened = nullptr;
    int count = 0;
    fz_var(opened);
    fz_var(count);
    fz_try(ctx) {
        fz_register_document_handlers(ctx);
        opened = fz_open_document(ctx, text.toLocal8Bit().constData());
        count = fz_count_pages(ctx, opened);
    }
    fz_catch(ctx) {
        fz_drop_document(ctx, opened);
        throw std::runtime_error(std::string("cannot open the text to scan: ") + fz_caught_message(ctx));
    }
    const Document doc(opened, DocumentDrop{ctx});
    ImageDocument scan;
    for (int i = 0; i < pages; ++i) {
        const Picture picture = scanned(ctx, doc.get(), i % count, i % 4 == 3);
        const double width = picture.width * 72.0 / 300;
        const double height = picture.height * 72.0 / 300;
        scan.addPage(width, height, jpegOf(picture, 85), picture, 0, 0, width, height);
    }
    scan.write(output);
}

// A photograph-like picture: a sky-to-ground gradient, soft waves of light, a few shapes
// with sharp edges in their own colours (where a JPEG spends its bytes), and grain.
Picture photograph(int index) {
    constexpr int width = 4032;
    constexpr int height = 3024;
    std::mt19937 random(static_cast<std::uint32_t>(7000 + index));
    const auto uniform = [&](double low, double high) {
        return low + (high - low) * (random() / 4294967296.0);
    };
    const double top[3] = {uniform(90, 200), uniform(120, 210), uniform(160, 250)};
    const double bottom[3] = {uniform(40, 140), uniform(50, 130), uniform(20, 90)};
    struct Wave {
        double fx, fy, phase, amplitude;
    };
    std::vector<Wave> waves;
    for (int i = 0; i < 3; ++i)
        waves.push_back({uniform(0.001, 0.008), uniform(0.001, 0.008), uniform(0, 6.3), uniform(10, 30)});
    struct Shape {
        double cx, cy, rx, ry, colour[3];
    };
    std::vector<Shape> shapes;
    for (int i = 0; i < 9; ++i)
        shapes.push_back({uniform(0, width),
                          uniform(0, height),
                          uniform(120, 700),
                          uniform(120, 700),
                          {uniform(0, 255), uniform(0, 255), uniform(0, 255)}});
    Picture picture{width, height, false, {}};
    picture.samples.resize(static_cast<std::size_t>(width) * height * 3);
    Grain grain(static_cast<std::uint32_t>(9000 + index));
    // sin(a + b) = sin a cos b + cos a sin b: each wave's sines along a row are tabled once.
    std::vector<double> sines(waves.size() * width);
    std::vector<double> cosines(waves.size() * width);
    for (std::size_t i = 0; i < waves.size(); ++i) {
        for (int x = 0; x < width; ++x) {
            sines[i * width + x] = waves[i].amplitude * std::sin(waves[i].fx * x);
            cosines[i * width + x] = waves[i].amplitude * std::cos(waves[i].fx * x);
        }
    }
    std::vector<double> light(width);
    for (int y = 0; y < height; ++y) {
        const double t = static_cast<double>(y) / height;
        std::fill(light.begin(), light.end(), 0.0);
        for (std::size_t i = 0; i < waves.size(); ++i) {
            const double along = waves[i].fy * y + waves[i].phase;
            const double c = std::cos(along);
            const double s = std::sin(along);
            for (int x = 0; x < width; ++x)
                light[x] += sines[i * width + x] * c + cosines[i * width + x] * s;
        }
        unsigned char* row = picture.samples.data() + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            double rgb[3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = top[c] + (bottom[c] - top[c]) * t + light[x];
            for (const Shape& s : shapes) {
                const double dx = (x - s.cx) / s.rx;
                const double dy = (y - s.cy) / s.ry;
                if (dx * dx + dy * dy < 1) {
                    for (int c = 0; c < 3; ++c)
                        rgb[c] = s.colour[c] * (0.75 + 0.25 * dy) + light[x] * 0.5;
                }
            }
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = clamped(rgb[c] + grain.next(6));
        }
    }
    return picture;
}

void writePhotos(const QString& output, int pages) {
    constexpr double pageWidth = 841.89;
    constexpr double pageHeight = 595.28;
    constexpr double margin = 30;
    ImageDocument album;
    for (int i = 0; i < pages; ++i) {
        const Picture picture = photograph(i);
        const double h = pageHeight - 2 * margin;
        const double w = h * picture.width / picture.height;
        album.addPage(pageWidth, pageHeight, jpegOf(picture, 90), picture, (pageWidth - w) / 2, margin, w, h);
    }
    album.write(output);
}

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s scan TEXT.pdf OUTPUT.pdf [PAGES]\n       %s photos OUTPUT.pdf [PAGES]\n",
                 program, program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc > 1 ? argv[1] : "";
    try {
        if (kind == "scan" && (argc == 4 || argc == 5)) {
            writeScan(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                      argc == 5 ? std::stoi(argv[4]) : 36);
            return 0;
        }
        if (kind == "photos" && (argc == 3 || argc == 4)) {
            writePhotos(QString::fromLocal8Bit(argv[2]), argc == 4 ? std::stoi(argv[3]) : 24);
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return usage(argv[0]);
}
