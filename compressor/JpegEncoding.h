#pragma once

#include "compressor/OutputDocument.h"

#include <cstddef>

namespace quillmote::Compressor {

// Encodes packed 8-bit RGB pixels (rows of `stride` bytes) as a JPEG at `quality`, a
// fraction of 1, then reads the result back to make sure it decodes to the same size.
// Throws Problem unreadable when either fails.
PageImage encodeJpeg(const unsigned char* rgb, int width, int height, std::ptrdiff_t stride, double quality);

}  // namespace quillmote::Compressor
