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

// Pages become JPEGs in two steps, so that a page's bitmap and the encoder's whole-image
// coefficient buffer (which optimized tables need) are never alive at the same time.
//
// First, while the bitmap exists: encodes packed 8-bit RGB pixels (rows of `stride`
// bytes) at `quality`, a fraction of 1, with the standard Huffman tables, as greyscale
// when the options allow and every pixel is grey.
PageImage encodeJpeg(const unsigned char* rgb, int width, int height, std::ptrdiff_t stride, double quality,
                     const JpegOptions& options = {});

// Then, with the bitmap released: rewrites the same coefficients losslessly with
// optimized tables (or progressive scans) as the options ask, and reads the result back
// to make sure it decodes to the page's size.
void finishJpeg(PageImage& image, const JpegOptions& options = {});

// Both steps, for callers that hold the pixels anyway. Every step throws Problem
// unreadable when it fails.
PageImage encodeFinishedJpeg(const unsigned char* rgb, int width, int height, std::ptrdiff_t stride,
                             double quality, const JpegOptions& options = {});

}  // namespace quillmote::Compressor
