#include "compressor/engine/PageEncoder.h"

#include "compressor/Compressor.h"

#include <QString>

// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <cstdlib>

#include <jerror.h>
#include <jpeglib.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <memory>

namespace quillmote::Compressor {

namespace {

struct TurboHandleDrop {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// libjpeg reports a fatal error through error_exit, which must not return; it jumps back
// into the function that set the jump point. The error manager is the first member so
// that libjpeg's pointer to it is also a pointer to the jump buffer's owner.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    // What libjpeg said, kept for the failure it becomes once the jump has landed.
    int code;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jumpOnError(j_common_ptr cinfo) {
    auto* error = reinterpret_cast<ErrorJump*>(cinfo->err);
    error->code = error->manager.msg_code;
    error->manager.format_message(cinfo, error->message);
    std::longjmp(error->jump, 1);
}

// libjpeg fails on the pages we hand it only when it cannot allocate; anything else is a
// fault in how it was called.
Failure libjpegFailure(const ErrorJump& error, const char* doing) {
    const auto kind = error.code == JERR_OUT_OF_MEMORY ? Failure::Kind::OutOfMemory : Failure::Kind::Internal;
    return {
        kind,
        QStringLiteral("libjpeg, %1: %2").arg(QLatin1String(doing), QString::fromLocal8Bit(error.message))};
}

Failure internal(const QString& reason) {
    return {Failure::Kind::Internal, reason};
}

void ignoreMessage(j_common_ptr, int) {}

int libjpegQuality(double quality) {
    return std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
}

// Where a compression's bytes go: a block of our own that doubles when full. libjpeg's
// memory destination tells where its block is only once the compression has finished, so
// an abandoned compression could not free it.
struct GrowingDestination {
    jpeg_destination_mgr manager{};  // first, so that libjpeg's pointer to it is one to us
    unsigned char* bytes = nullptr;
    std::size_t capacity = 0;
    std::size_t size = 0;
};

GrowingDestination& destinationOf(j_compress_ptr cinfo) {
    return *reinterpret_cast<GrowingDestination*>(cinfo->dest);
}

void startDestination(j_compress_ptr cinfo) {
    GrowingDestination& d = destinationOf(cinfo);
    constexpr std::size_t firstCapacity = 64 * 1024;
    if (!d.bytes) {
        d.bytes = static_cast<unsigned char*>(std::malloc(firstCapacity));
        if (!d.bytes)
            ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
        d.capacity = firstCapacity;
    }
    d.size = 0;
    d.manager.next_output_byte = d.bytes;
    d.manager.free_in_buffer = d.capacity;
}

boolean growDestination(j_compress_ptr cinfo) {
    GrowingDestination& d = destinationOf(cinfo);
    // libjpeg calls this only when the whole block is full.
    auto* grown = static_cast<unsigned char*>(std::realloc(d.bytes, 2 * d.capacity));
    if (!grown)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    d.bytes = grown;
    d.manager.next_output_byte = d.bytes + d.capacity;
    d.manager.free_in_buffer = d.capacity;
    d.capacity *= 2;
    return TRUE;
}

void finishDestination(j_compress_ptr cinfo) {
    GrowingDestination& d = destinationOf(cinfo);
    d.size = d.capacity - d.manager.free_in_buffer;
}

}  // namespace

// One libjpeg compression writing into a block of its own. Zeroed before libjpeg sees it,
// so that destroying it is safe whatever step failed.
struct JPEGCompression {
    jpeg_compress_struct cinfo{};
    ErrorJump error{};
    GrowingDestination destination{};

    JPEGCompression() {
        destination.manager.init_destination = startDestination;
        destination.manager.empty_output_buffer = growDestination;
        destination.manager.term_destination = finishDestination;
    }
    JPEGCompression(const JPEGCompression&) = delete;
    JPEGCompression& operator=(const JPEGCompression&) = delete;
    ~JPEGCompression() {
        jpeg_destroy_compress(&cinfo);
        std::free(destination.bytes);
    }
};

namespace {

// The functions below call libjpeg, whose error exit leaves them by longjmp: each sets its
// own jump point and holds nothing with a destructor. Each returns false when libjpeg
// failed.

void useJumpingErrors(ErrorJump& error) {
    jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpOnError;
    error.manager.emit_message = ignoreMessage;
}

bool startCompression(JPEGCompression& c, int width, int height, bool grey, int quality,
                      const JPEGOptions& options) {
    useJumpingErrors(c.error);
    c.cinfo.err = &c.error.manager;
    if (setjmp(c.error.jump))
        return false;
    jpeg_create_compress(&c.cinfo);
    c.cinfo.dest = &c.destination.manager;
    c.cinfo.image_width = static_cast<JDIMENSION>(width);
    c.cinfo.image_height = static_cast<JDIMENSION>(height);
    c.cinfo.input_components = grey ? 1 : 3;
    c.cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c.cinfo);
    jpeg_set_quality(&c.cinfo, quality, TRUE);
    // The fast integer transform, as TurboJPEG chooses it below quality 96.
    c.cinfo.dct_method = quality >= 96 ? JDCT_ISLOW : JDCT_IFAST;
    c.cinfo.optimize_coding = options.optimizeCoding ? TRUE : FALSE;
    if (options.progressive)
        jpeg_simple_progression(&c.cinfo);
    jpeg_start_compress(&c.cinfo, TRUE);
    return true;
}

bool writeRows(JPEGCompression& c, const unsigned char* first, int count, std::ptrdiff_t stride) {
    if (setjmp(c.error.jump))
        return false;
    constexpr int rowsPerCall = 16;
    JSAMPROW rows[rowsPerCall];
    for (int done = 0; done < count;) {
        const int now = std::min(rowsPerCall, count - done);
        for (int i = 0; i < now; ++i)
            rows[i] = const_cast<JSAMPROW>(first + (done + i) * stride);
        jpeg_write_scanlines(&c.cinfo, rows, static_cast<JDIMENSION>(now));
        done += now;
    }
    return true;
}

bool finishCompression(JPEGCompression& c) {
    if (setjmp(c.error.jump))
        return false;
    jpeg_finish_compress(&c.cinfo);
    return true;
}

QByteArray takeOutput(JPEGCompression& c) {
    if (!c.destination.bytes || c.destination.size == 0)
        throw internal(QStringLiteral("libjpeg finished a page without writing a byte"));
    return QByteArray(reinterpret_cast<const char*>(c.destination.bytes),
                      static_cast<qsizetype>(c.destination.size));
}

void checkDecodes(const QByteArray& jpeg, int width, int height) {
    const std::unique_ptr<void, TurboHandleDrop> decoder(tjInitDecompress());
    int w = 0;
    int h = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (!decoder ||
        tjDecompressHeader3(decoder.get(), reinterpret_cast<const unsigned char*>(jpeg.constData()),
                            static_cast<unsigned long>(jpeg.size()), &w, &h, &subsampling,
                            &colourspace) != 0 ||
        w != width || h != height)
        throw internal(
            QStringLiteral("a page's JPEG does not read back as %1 x %2 pixels").arg(width).arg(height));
}

// Copies the row's grey values into `grey`; false when a pixel is not grey (what was
// copied then means nothing). One pass with no early exit, so that the compiler can
// vectorise it: most rows of most pages are grey.
bool keepIfGrey(const unsigned char* rgb, unsigned char* grey, int width) {
    unsigned differences = 0;
    for (int x = 0; x < width; ++x) {
        const unsigned char* px = rgb + 3 * x;
        differences |= static_cast<unsigned>((px[0] ^ px[1]) | (px[1] ^ px[2]));
        grey[x] = px[0];
    }
    return differences == 0;
}

}  // namespace

// The one place where pages become JPEGs.
PageEncoder::PageEncoder(int width, int height, double quality, const JPEGOptions& options,
                         std::vector<unsigned char>& greyRows)
    : width_(width),
      height_(height),
      quality_(libjpegQuality(quality)),
      options_(options),
      greyRows_(greyRows) {
    if (!options_.greyWhenPossible) {
        colour_ = started(false);
        return;
    }
    const std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (greyRows_.size() < pixels)
        greyRows_.resize(pixels);
}

PageEncoder::~PageEncoder() = default;

std::unique_ptr<JPEGCompression> PageEncoder::started(bool grey) const {
    auto compression = std::make_unique<JPEGCompression>();
    if (!startCompression(*compression, width_, height_, grey, quality_, options_))
        throw libjpegFailure(compression->error, "starting a page");
    return compression;
}

void PageEncoder::addRows(const unsigned char* rgb, int rows, std::ptrdiff_t stride) {
    if (rows < 0 || rows > height_ - rowsAdded_)
        throw internal(QStringLiteral("%1 rows handed over after %2 of a page's %3")
                           .arg(rows)
                           .arg(rowsAdded_)
                           .arg(height_));
    rowsAdded_ += rows;
    if (colour_) {
        write(rgb, rows, stride);
        return;
    }
    for (int y = 0; y < rows; ++y) {
        const unsigned char* row = rgb + y * stride;
        if (!keepIfGrey(row, greyRows_.data() + static_cast<std::size_t>(greyCount_) * width_, width_)) {
            startColour();
            write(row, rows - y, stride);
            return;
        }
        ++greyCount_;
    }
}

void PageEncoder::startColour() {
    colour_ = started(false);
    constexpr int rowsAtOnce = 16;
    std::vector<unsigned char> expanded(static_cast<std::size_t>(width_) * 3 * rowsAtOnce);
    for (int first = 0; first < greyCount_; first += rowsAtOnce) {
        const int count = std::min(rowsAtOnce, greyCount_ - first);
        const unsigned char* grey = greyRows_.data() + static_cast<std::size_t>(first) * width_;
        for (std::size_t i = 0; i < static_cast<std::size_t>(count) * width_; ++i)
            expanded[3 * i] = expanded[3 * i + 1] = expanded[3 * i + 2] = grey[i];
        write(expanded.data(), count, 3 * static_cast<std::ptrdiff_t>(width_));
    }
    greyCount_ = 0;
}

void PageEncoder::write(const unsigned char* rows, int count, std::ptrdiff_t stride) {
    if (!writeRows(*colour_, rows, count, stride))
        throw libjpegFailure(colour_->error, "encoding rows");
}

PageImage PageEncoder::finish() {
    if (rowsAdded_ != height_)
        throw internal(
            QStringLiteral("a page finished after %1 of its %2 rows").arg(rowsAdded_).arg(height_));
    const bool grey = !colour_;
    std::unique_ptr<JPEGCompression> compression = std::move(colour_);
    if (grey) {
        // Grey rows keep their value exactly in a one-component JPEG, as they would through
        // libjpeg's luma weights, which add up to one.
        compression = started(true);
        if (!writeRows(*compression, greyRows_.data(), height_, width_))
            throw libjpegFailure(compression->error, "encoding grey rows");
    }
    if (!finishCompression(*compression))
        throw libjpegFailure(compression->error, "finishing a page");
    PageImage image{takeOutput(*compression), width_, height_, grey ? 1 : 3};
    compression.reset();
    checkDecodes(image.jpeg, width_, height_);
    return image;
}

PageImage encodeJPEG(const unsigned char* rgb, int width, int height, std::ptrdiff_t stride, double quality,
                     const JPEGOptions& options) {
    std::vector<unsigned char> greyRows;
    PageEncoder encoder(width, height, quality, options, greyRows);
    encoder.addRows(rgb, height, stride);
    return encoder.finish();
}

}  // namespace quillmote::Compressor
