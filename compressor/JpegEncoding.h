#pragma once

#include "compressor/OutputDocument.h"

#include <cstddef>

namespace quillmote::Compressor {

// How pages are encoded. The engine uses the defaults; the others exist to measure them.
struct JpegOptions {
    // Huffman tables made for each image: the same pixels in fewer bytes.
    bool optimizeCoding = true;
    // A page whose pixels are all grey (R = G = B) becomes a one-component JPEG.
    bool greyWhenPossible = true;
    bool progressive = false;
    friend bool operator==(const JpegOptions&, const JpegOptions&) = default;
};

// True when every pixel of the packed 8-bit RGB rows has R = G = B.
bool isAllGrey(const unsigned char* rgb, int width, int height, std::ptrdiff_t stride);

// Encodes packed 8-bit RGB pixels (rows of `stride` bytes) as a JPEG at `quality`, a
// fraction of 1 (as greyscale when the options allow and every pixel is grey), then reads
// the result back to make sure it decodes to the same size. Throws Problem unreadable when
// either fails.
PageImage encodeJpeg(const unsigned char* rgb, int width, int height, std::ptrdiff_t stride, double quality,
                     const JpegOptions& options = {});

}  // namespace quillmote::Compressor
