#pragma once

#include "compressor/engine/MuPDF.h"

#include <mupdf/fitz.h>

#include <cstddef>
#include <vector>

namespace quillmote::Compressor {

// The images of one page, decoded once for all its bands.
//
// MuPDF draws an image that a band shows only part of by decoding that part alone, and
// keeps it under that part's own key, which no other band asks for. A JPEG or a deflated
// image can only be decoded from its top, so each band decodes the image down to its own
// bottom edge again: a photograph drawn across six bands is decoded three and a half
// times. Here the first band that shows part of an image reaching beyond it decodes the
// image whole, and each band is then handed, as a view into that one decoding, exactly the
// part MuPDF would have decoded for it. The pixels every band draws stay what they were.
//
// An image is decoded whole only while the page's context holds well under its limit with
// it; otherwise its parts are decoded one by one as before. One per page drawing, on the
// thread that draws it.
class BandImages {
public:
    // For a page `pageRows` tall whose context may hold `memoryLimit` bytes.
    BandImages(const mupdf::Context& context, std::size_t memoryLimit, int pageRows);
    ~BandImages();
    BandImages(const BandImages&) = delete;
    BandImages& operator=(const BandImages&) = delete;

    // Has `device`, a draw device for the rows `band` of the page, take its images from
    // here until `stopWatching`. Never throws.
    void watch(fz_device* device, fz_irect band);
    void stopWatching();

private:
    struct Decoded {
        fz_image* image = nullptr;
        int l2factor = 0;            // the halvings MuPDF asked for
        fz_pixmap* whole = nullptr;  // none: decoded part by part, as MuPDF does
        int halvingsLeft = 0;        // those the decoder left to its caller
    };
    struct Device {
        decltype(fz_device::fill_image) fillImage = nullptr;
        decltype(fz_device::fill_image_mask) fillImageMask = nullptr;
        decltype(fz_device::clip_image_mask) clipImageMask = nullptr;
    };

    // What MuPDF calls in place of the device's callbacks and of a lent image's decoder,
    // inside its own error handling.
    static void fillImage(fz_context* ctx, fz_device* device, fz_image* image, fz_matrix ctm, float alpha,
                          fz_color_params params);
    static void fillImageMask(fz_context* ctx, fz_device* device, fz_image* image, fz_matrix ctm,
                              fz_colorspace* space, const float* colour, float alpha, fz_color_params params);
    static void clipImageMask(fz_context* ctx, fz_device* device, fz_image* image, fz_matrix ctm,
                              fz_rect scissor);
    template <class Draw>
    static void drawLent(fz_context* ctx, fz_image* image, fz_matrix ctm, const Draw& draw);
    static fz_pixmap* decodeForBand(fz_context* ctx, fz_image* image, fz_irect* subarea, int w, int h,
                                    int* l2factor);

    // Puts this page's decoder in the image's place while a band draws it, when the image
    // shows beyond the band; returns the image's own decoder then, none otherwise.
    fz_image_get_pixmap_fn* lend(fz_context* ctx, fz_image* image, fz_matrix ctm);
    void giveBack(fz_image* image, fz_image_get_pixmap_fn* decode);
    fz_pixmap* decodePart(fz_context* ctx, fz_image* image, fz_irect* subarea, int w, int h, int* l2factor);
    const Decoded* decodedWhole(fz_context* ctx, fz_image* image, int w, int h, int l2factor);

    const mupdf::Context& context_;
    std::size_t budget_;
    int pageRows_;
    fz_irect band_{};
    Device device_;
    fz_image_get_pixmap_fn* decode_ = nullptr;  // the lent image's own decoder
    std::vector<Decoded> decoded_;
};

}  // namespace quillmote::Compressor
