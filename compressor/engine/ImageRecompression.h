#pragma once

#include "compressor/Compressor.h"
#include "compressor/engine/MuPDF.h"
#include "compressor/engine/PageEncoder.h"

#include <vector>

namespace quillmote::Compressor {

// Recompresses the images that `pages` (0-based) draw finer than the settings' resolution
// as JPEGs at it, at the settings' quality, each image once, at the largest size any of the
// pages draws it; `candidates` (by object number) are the images that may change, which
// nothing but these pages' drawing reaches. Only images that a JPEG can hold as they are
// change: 8-bit DeviceGray or DeviceRGB, with no decode array, not an image mask, with no
// colour-key mask and not JPEG 2000; a soft or stencil mask stays as it is, and a grey
// image becomes a one-component JPEG. An image changes only when it is drawn at most half
// as finely as it is stored and its JPEG is smaller than what it was. Returns how many of
// the pages draw an image that changed. Throws Failure with MuPDF's reason.
int recompressImages(fz_context* ctx, pdf_document* doc, const std::vector<int>& pages,
                     const std::vector<bool>& candidates, const Settings& settings, const JPEGOptions& jpeg);

}  // namespace quillmote::Compressor
