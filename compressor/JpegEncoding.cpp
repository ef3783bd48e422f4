#include "compressor/JpegEncoding.h"

#include "batch/BatchTypes.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quillmote::Compressor {

namespace {

struct HandleDrop {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TurboHandle = std::unique_ptr<void, HandleDrop>;

struct BufferFree {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};
using TurboBuffer = std::unique_ptr<unsigned char, BufferFree>;

int turboQuality(double quality) {
    return std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
}

void checkDecodes(const QByteArray& jpeg, int width, int height) {
    TurboHandle decoder(tjInitDecompress());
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

PageImage encodeJpeg(const unsigned char* rgb, int width, int height, std::ptrdiff_t stride, double quality) {
    TurboHandle encoder(tjInitCompress());
    if (!encoder)
        throw Problem::unreadable();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int failed = tjCompress2(encoder.get(), rgb, width, static_cast<int>(stride), height, TJPF_RGB,
                                   &out, &size, TJSAMP_420, turboQuality(quality), 0);
    TurboBuffer owned(out);
    if (failed != 0 || !owned)
        throw Problem::unreadable();
    PageImage image{QByteArray(reinterpret_cast<const char*>(owned.get()), static_cast<qsizetype>(size)),
                    width, height, 3};
    checkDecodes(image.jpeg, width, height);
    return image;
}

}  // namespace quillmote::Compressor
