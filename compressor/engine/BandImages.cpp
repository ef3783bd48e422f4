#include "compressor/engine/BandImages.h"

#include <algorithm>

namespace quillmote::Compressor {

namespace {

// The page whose band this thread draws: MuPDF hands the wrappers nothing of ours.
thread_local BandImages* drawing = nullptr;

// Images MuPDF decodes as a stream of rows, and of which it can therefore decode a part:
// the others it decodes whole anyway, and keeps whole.
bool decodedAsRows(fz_context* ctx, fz_image* image) {
    const fz_compressed_buffer* buffer = fz_compressed_image_buffer(ctx, image);
    if (!buffer)
        return false;
    switch (buffer->params.type) {
        case FZ_IMAGE_RAW:
        case FZ_IMAGE_FAX:
        case FZ_IMAGE_FLATE:
        case FZ_IMAGE_LZW:
        case FZ_IMAGE_RLD:
        case FZ_IMAGE_JBIG2:
        case FZ_IMAGE_JPEG:
            return true;
        default:
            return false;
    }
}

int halved(int length, int halvings) {
    return (length + (1 << halvings) - 1) >> halvings;
}

// An upper bound of the bytes of the image decoded with `l2factor` halvings: indexed
// colours become their base colours (CMYK at the most), and an alpha channel may come with
// them.
double decodedBytes(fz_context* ctx, const fz_image* image, int l2factor) {
    int components = image->n;
    if (image->colorspace && fz_colorspace_is_indexed(ctx, image->colorspace))
        components = std::max(components, 4);
    return static_cast<double>(halved(image->w, l2factor)) * halved(image->h, l2factor) * (components + 1);
}

}  // namespace

// Everything MuPDF calls is called inside its own error handling: no destructors there.
fz_pixmap* BandImages::decodeForBand(fz_context* ctx, fz_image* image, fz_irect* subarea, int w, int h,
                                     int* l2factor) {
    return drawing->decodePart(ctx, image, subarea, w, h, l2factor);
}

// Draws with `image` lent this page's decoder, and gives the image its own back however
// the drawing ends.
template <class Draw>
void BandImages::drawLent(fz_context* ctx, fz_image* image, fz_matrix ctm, const Draw& draw) {
    BandImages& images = *drawing;
    fz_image_get_pixmap_fn* const decode = images.lend(ctx, image, ctm);
    fz_try(ctx) {
        draw(images.device_);
    }
    fz_always(ctx) {
        images.giveBack(image, decode);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

void BandImages::fillImage(fz_context* ctx, fz_device* device, fz_image* image, fz_matrix ctm, float alpha,
                           fz_color_params params) {
    drawLent(ctx, image, ctm,
             [&](const Device& own) { own.fillImage(ctx, device, image, ctm, alpha, params); });
}

void BandImages::fillImageMask(fz_context* ctx, fz_device* device, fz_image* image, fz_matrix ctm,
                               fz_colorspace* space, const float* colour, float alpha,
                               fz_color_params params) {
    drawLent(ctx, image, ctm, [&](const Device& own) {
        own.fillImageMask(ctx, device, image, ctm, space, colour, alpha, params);
    });
}

void BandImages::clipImageMask(fz_context* ctx, fz_device* device, fz_image* image, fz_matrix ctm,
                               fz_rect scissor) {
    drawLent(ctx, image, ctm,
             [&](const Device& own) { own.clipImageMask(ctx, device, image, ctm, scissor); });
}

BandImages::BandImages(const mupdf::Context& context, std::size_t memoryLimit, int pageRows)
    : context_(context), budget_(memoryLimit / 2), pageRows_(pageRows) {}

BandImages::~BandImages() {
    for (const Decoded& decoded : decoded_)
        fz_drop_pixmap(context_.get(), decoded.whole);
}

void BandImages::watch(fz_device* device, fz_irect band) {
    band_ = band;
    device_ = {device->fill_image, device->fill_image_mask, device->clip_image_mask};
    if (device->fill_image)
        device->fill_image = fillImage;
    if (device->fill_image_mask)
        device->fill_image_mask = fillImageMask;
    if (device->clip_image_mask)
        device->clip_image_mask = clipImageMask;
    drawing = this;
}

void BandImages::stopWatching() {
    drawing = nullptr;
}

fz_image_get_pixmap_fn* BandImages::lend(fz_context* ctx, fz_image* image, fz_matrix ctm) {
    if (!image || image->decoded || image->scalable || image->get_pixmap == decodeForBand ||
        !decodedAsRows(ctx, image))
        return nullptr;
    // Only an image that shows beyond this band is asked for again by another band.
    const fz_rect shown = fz_transform_rect(fz_unit_rect, ctm);
    const float top = std::max(shown.y0, 0.0f);
    const float bottom = std::min(shown.y1, static_cast<float>(pageRows_));
    if (top >= static_cast<float>(band_.y0) && bottom <= static_cast<float>(band_.y1))
        return nullptr;
    decode_ = image->get_pixmap;
    image->get_pixmap = decodeForBand;
    return decode_;
}

void BandImages::giveBack(fz_image* image, fz_image_get_pixmap_fn* decode) {
    if (!decode)
        return;
    image->get_pixmap = decode;
    decode_ = nullptr;
}

const BandImages::Decoded* BandImages::decodedWhole(fz_context* ctx, fz_image* image, int w, int h,
                                                    int l2factor) {
    for (const Decoded& decoded : decoded_) {
        if (decoded.image == image && decoded.l2factor == l2factor)
            return &decoded;
    }
    Decoded decoded{image, l2factor, nullptr, 0};
    if (static_cast<double>(context_.heldBytes()) + decodedBytes(ctx, image, l2factor) <=
        static_cast<double>(budget_)) {
        fz_irect all{0, 0, image->w, image->h};
        int left = l2factor;
        fz_pixmap* whole = nullptr;
        fz_var(whole);
        fz_var(left);
        fz_try(ctx) {
            whole = decode_(ctx, image, &all, w, h, &left);
        }
        fz_catch(ctx) {
            // The parts may still decode, as they did before: each band then tries its own.
            whole = nullptr;
        }
        const int halvings = l2factor - left;
        if (whole && (left < 0 || halvings < 0 || whole->w != halved(image->w, halvings) ||
                      whole->h != halved(image->h, halvings))) {
            fz_drop_pixmap(ctx, whole);
            whole = nullptr;
        }
        decoded.whole = whole;
        decoded.halvingsLeft = left;
    }
    try {
        decoded_.push_back(decoded);
    } catch (...) {
        fz_drop_pixmap(ctx, decoded.whole);
        return nullptr;
    }
    return &decoded_.back();
}

fz_pixmap* BandImages::decodePart(fz_context* ctx, fz_image* image, fz_irect* subarea, int w, int h,
                                  int* l2factor) {
    fz_image_get_pixmap_fn* const decode = decode_;
    if (!subarea ||
        (subarea->x0 == 0 && subarea->y0 == 0 && subarea->x1 == image->w && subarea->y1 == image->h))
        return decode(ctx, image, subarea, w, h, l2factor);
    const Decoded* decoded = decodedWhole(ctx, image, w, h, *l2factor);
    if (!decoded || !decoded->whole)
        return decode(ctx, image, subarea, w, h, l2factor);
    // MuPDF aligned the part to the halvings asked for, so it starts on a whole pixel of
    // the decoded image, and its size rounds up as the decoder rounds the image's.
    fz_pixmap* whole = decoded->whole;
    const int halvings = decoded->l2factor - decoded->halvingsLeft;
    const int x = subarea->x0 >> halvings;
    const int y = subarea->y0 >> halvings;
    const int width = halved(subarea->x1 - subarea->x0, halvings);
    const int height = halved(subarea->y1 - subarea->y0, halvings);
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > whole->w || y + height > whole->h)
        return decode(ctx, image, subarea, w, h, l2factor);
    const int n = whole->n;
    unsigned char* first = whole->samples + y * whole->stride + static_cast<std::ptrdiff_t>(x) * n;
    fz_pixmap* part = nullptr;
    if (decoded->halvingsLeft == 0) {
        // A view: MuPDF keeps a decoded part as it is, and this one keeps the whole alive.
        part = fz_new_pixmap_with_data(ctx, whole->colorspace, width, height, whole->seps, whole->alpha,
                                       static_cast<int>(whole->stride), first);
        part->underlying = fz_keep_pixmap(ctx, whole);
    } else {
        // The caller halves this part in place: it gets its own copy.
        part = fz_new_pixmap(ctx, whole->colorspace, width, height, whole->seps, whole->alpha);
        for (int row = 0; row < height; ++row)
            std::copy_n(first + row * whole->stride, static_cast<std::size_t>(width) * n,
                        part->samples + row * part->stride);
    }
    part->flags = static_cast<unsigned char>((part->flags & ~FZ_PIXMAP_FLAG_INTERPOLATE) |
                                             (whole->flags & FZ_PIXMAP_FLAG_INTERPOLATE));
    part->xres = whole->xres;
    part->yres = whole->yres;
    *l2factor = decoded->halvingsLeft;
    return part;
}

}  // namespace quillmote::Compressor
