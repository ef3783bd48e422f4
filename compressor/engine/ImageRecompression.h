#pragma once

#include "compressor/Compressor.h"
#include "compressor/engine/MixedPlan.h"
#include "compressor/engine/MuPDF.h"
#include "compressor/engine/PageEncoder.h"

#include <vector>

namespace quillmote::Compressor {

// An image of the document as a JPEG, and the pages (0-based) that draw it.
struct RecompressedImage {
    int number = 0;
    PageImage jpeg;
    std::vector<int> pages;
};

// The images that the pages draw finer than the settings' resolution, as JPEGs at it, at
// the settings' quality, each image once, at the largest size any page draws it. Only the
// images among the objects `costs` lists may change, which nothing but the pages' drawing
// reaches, and only pages drawing such an image are read. Only images that a JPEG can hold
// as they are change: 8-bit DeviceGray or DeviceRGB, with no decode array, not an image
// mask, with no colour-key mask and not JPEG 2000; a soft or stencil mask stays as it is,
// and a grey image becomes a one-component JPEG. An image changes only when it is drawn at
// most half as finely as it is stored and its JPEG is smaller than what it was. Each JPEG
// is smaller than the image it replaces. Throws Failure with MuPDF's reason.
std::vector<RecompressedImage> recompressImages(fz_context* ctx, pdf_document* doc, const PageCosts& costs,
                                                const Settings& settings, const JPEGOptions& jpeg);

// Puts in place those of `images` that a kept page (by `kept`, per page) draws, keeping the
// rest of their dictionaries; returns how many kept pages draw an image that changed.
// Throws Failure with MuPDF's reason.
int replaceImages(fz_context* ctx, pdf_document* doc, const std::vector<RecompressedImage>& images,
                  const std::vector<bool>& kept);

}  // namespace quillmote::Compressor
