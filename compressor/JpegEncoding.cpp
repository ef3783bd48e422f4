#include "compressor/JpegEncoding.h"

#include "batch/BatchTypes.h"

// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <memory>

namespace quillmote::Compressor {

namespace {

struct MallocFree {
    void operator()(unsigned char* buffer) const { std::free(buffer); }
};

struct TurboHandleDrop {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// libjpeg reports a fatal error through error_exit, which must not return; it jumps back
// into encodeRows. The error manager is the first member so that libjpeg's pointer to it
// is also a pointer to the jump buffer's owner.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorJump*>(cinfo->err)->jump, 1);
}

void ignoreMessage(j_common_ptr, int) {}

int libjpegQuality(double quality) {
    return std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
}

struct Encoding {
    const unsigned char* rgb;
    int width;
    int height;
    std::ptrdiff_t stride;
    int quality;
    bool grey;
    JpegOptions options;
};

// Runs libjpeg over the rows; false when it failed. Holds nothing with a destructor, as
// libjpeg's error exit leaves it by longjmp. The output buffer is malloc'ed by libjpeg.
bool encodeRows(const Encoding& e, unsigned char** out, unsigned long* size) {
    jpeg_compress_struct cinfo;
    ErrorJump error;
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpOnError;
    error.manager.emit_message = ignoreMessage;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, size);
    cinfo.image_width = static_cast<JDIMENSION>(e.width);
    cinfo.image_height = static_cast<JDIMENSION>(e.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Grey rows keep their value exactly: libjpeg's luma weights add up to one.
    if (e.grey)
        jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    jpeg_set_quality(&cinfo, e.quality, TRUE);
    // The fast integer transform, as TurboJPEG chooses it below quality 96.
    cinfo.dct_method = e.quality >= 96 ? JDCT_ISLOW : JDCT_IFAST;
    cinfo.optimize_coding = e.options.optimizeCoding ? TRUE : FALSE;
    if (e.options.progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    constexpr int rowsPerCall = 16;
    JSAMPROW rows[rowsPerCall];
    while (cinfo.next_scanline < cinfo.image_height) {
        const int first = static_cast<int>(cinfo.next_scanline);
        const int count = std::min(rowsPerCall, e.height - first);
        for (int i = 0; i < count; ++i)
            rows[i] = const_cast<JSAMPROW>(e.rgb + (first + i) * e.stride);
        jpeg_write_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count));
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

QByteArray adopted(unsigned char* buffer, unsigned long size, bool succeeded) {
    const std::unique_ptr<unsigned char, MallocFree> owned(buffer);
    if (!succeeded || !owned || size == 0)
        throw Problem::unreadable();
    return QByteArray(reinterpret_cast<const char*>(owned.get()), static_cast<qsizetype>(size));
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
        throw Problem::unreadable();
}

}  // namespace

bool isAllGrey(const unsigned char* rgb, int width, int height, std::ptrdiff_t stride) {
    for (int y = 0; y < height; ++y) {
        const unsigned char* px = rgb + y * stride;
        const unsigned char* end = px + 3 * static_cast<std::ptrdiff_t>(width);
        for (; px != end; px += 3)
            if (px[0] != px[1] || px[1] != px[2])
                return false;
    }
    return true;
}

// The one place where pages become JPEGs.
PageImage encodeJpeg(const unsigned char* rgb, int width, int height, std::ptrdiff_t stride, double quality,
                     const JpegOptions& options) {
    const bool grey = options.greyWhenPossible && isAllGrey(rgb, width, height, stride);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const bool encoded =
        encodeRows({rgb, width, height, stride, libjpegQuality(quality), grey, options}, &out, &size);
    PageImage image{adopted(out, size, encoded), width, height, grey ? 1 : 3};
    checkDecodes(image.jpeg, width, height);
    return image;
}

}  // namespace quillmote::Compressor
