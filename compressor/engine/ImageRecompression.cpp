/*
 * Shrinks images that are stored with far more pixels than the pages show. recompressImages picks
 * the image objects a JPEG could stand for, runs the pages that use them through a MuPDF processor
 * to find the largest size each is drawn at, then redraws and encodes those worth it. It only
 * returns the JPEGs, and the document's streams stay as they are until replaceImages puts in the
 * ones drawn on a kept page. Object numbers tie the steps together: they index the candidates and
 * the drawn sizes, and name the stream to replace.
 */
#include "compressor/engine/ImageRecompression.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace quillmote::Compressor {

namespace {

// Graphics states and forms nested deeper than any page needs are not followed.
constexpr int deepestState = 64;
constexpr int deepestForm = 16;

// How large, in pixels at the resolution, the pages draw an image, and which pages do.
struct Drawn {
    // The largest width and height over all drawings, each taken by itself, so one stored copy
    // serves every place it is drawn.
    int width = 0;
    int height = 0;
    std::vector<int> pages;
};

// A content processor that follows the current transform and notes the size each image is
// drawn at. Its callbacks run inside MuPDF's interpreter: only plain values live in them.
struct ImageSizer {
    // Must stay the first member: MuPDF hands the callbacks a pdf_processor pointer, and sizer
    // casts it back to the whole struct. pdf_new_processor allocates the struct zeroed and no
    // constructor runs, which is why depth, unfollowed and forms start at 0 without being set.
    pdf_processor super;
    pdf_document* doc;
    double pixelsPerPoint;
    const std::vector<bool>* candidates;
    std::vector<Drawn>* drawn;
    int page;
    // transforms[depth] is the current one, from image or form space to the page's points.
    fz_matrix transforms[deepestState];
    int depth;
    int unfollowed;  // q beyond the deepest state, which their Q closes again
    // resources[forms] is the dictionary in which names are looked up now; entry 0 is the page's
    // own.
    pdf_obj* resources[deepestForm];
    int forms;
};

ImageSizer& sizer(pdf_processor* proc) {
    return *reinterpret_cast<ImageSizer*>(proc);
}

void saveState(fz_context*, pdf_processor* proc) {
    ImageSizer& s = sizer(proc);
    // Beyond the limit a q is only counted, so that its Q takes the count down again and does not
    // close a state that was really saved.
    if (s.depth + 1 >= deepestState) {
        ++s.unfollowed;
        return;
    }
    s.transforms[s.depth + 1] = s.transforms[s.depth];
    ++s.depth;
}

void restoreState(fz_context*, pdf_processor* proc) {
    ImageSizer& s = sizer(proc);
    // A Q without a q finds depth at 0 and is ignored, which keeps the index from going negative.
    if (s.unfollowed > 0)
        --s.unfollowed;
    else if (s.depth > 0)
        --s.depth;
}

void concatenate(fz_context*, pdf_processor* proc, float a, float b, float c, float d, float e, float f) {
    ImageSizer& s = sizer(proc);
    // The new matrix goes on the left, since in PDF it applies before the transform already in
    // force.
    s.transforms[s.depth] = fz_concat(fz_make_matrix(a, b, c, d, e, f), s.transforms[s.depth]);
}

void drawImage(fz_context* ctx, pdf_processor* proc, const char* name, fz_image*) {
    ImageSizer& s = sizer(proc);
    // The callback's fz_image does not tell the object number, so the name is looked up again in
    // the current resources. An image that is not an indirect object has no number and is passed
    // over.
    pdf_obj* image = pdf_dict_gets(ctx, pdf_dict_get(ctx, s.resources[s.forms], PDF_NAME(XObject)), name);
    if (!pdf_is_indirect(ctx, image))
        return;
    const int number = pdf_to_num(ctx, image);
    if (number <= 0 || static_cast<std::size_t>(number) >= s.candidates->size() ||
        !(*s.candidates)[static_cast<std::size_t>(number)])
        return;
    const fz_matrix& m = s.transforms[s.depth];
    Drawn& drawn = (*s.drawn)[static_cast<std::size_t>(number)];
    // An image fills the unit square, so (a, b) and (c, d) are its sides on the page, and their
    // lengths hold for rotated images too. At 144 dpi there are 2 pixels to the point, and a side
    // 200 points long gives 400. The cap is applied before the cast, so a huge matrix cannot
    // overflow the int.
    const auto pixels = [&](float x, float y) {
        return static_cast<int>(std::min(65500.0, std::ceil(std::hypot(x, y) * s.pixelsPerPoint)));
    };
    drawn.width = std::max(drawn.width, pixels(m.a, m.b));
    drawn.height = std::max(drawn.height, pixels(m.c, m.d));
    // One page is walked at a time, so comparing with the last entry is enough to list a page
    // once, however often it draws the image.
    if (drawn.pages.empty() || drawn.pages.back() != s.page)
        drawn.pages.push_back(s.page);
}

// Walks a form's content with the same processor, so images inside forms are measured as well. The
// form's matrix applies to its own content only, hence the state saved around it, and the limit on
// nesting also ends a form that draws itself.
void drawForm(fz_context* ctx, pdf_processor* proc, const char*, pdf_obj* form, pdf_obj*) {
    ImageSizer& s = sizer(proc);
    if (s.forms + 1 >= deepestForm)
        return;
    pdf_obj* own = pdf_dict_get(ctx, form, PDF_NAME(Resources));
    saveState(ctx, proc);
    s.transforms[s.depth] =
        fz_concat(pdf_dict_get_matrix(ctx, form, PDF_NAME(Matrix)), s.transforms[s.depth]);
    // A form without resources of its own uses those of the content that draws it.
    s.resources[s.forms + 1] = own ? own : s.resources[s.forms];
    ++s.forms;
    fz_try(ctx) {
        pdf_process_contents(ctx, proc, s.doc, s.resources[s.forms], form, nullptr);
    }
    // Also runs when the content fails, so the step into the form is undone before the error goes
    // on.
    fz_always(ctx) {
        --s.forms;
        restoreState(ctx, proc);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

// Whether a JPEG can hold the image as it is: its components as its colour space says.
std::optional<int> componentsForJPEG(fz_context* ctx, pdf_obj* image) {
    // The dictionary is kept when the stream is replaced, so its entries must still fit a JPEG. A
    // stencil mask is not 8-bit colour, a Mask array names exact sample values that lossy coding
    // would shift, and a Decode array would be applied a second time to pixels already drawn
    // through it. A Mask that is a stream does not rule the image out.
    if (pdf_dict_get_bool(ctx, image, PDF_NAME(ImageMask)) ||
        pdf_is_array(ctx, pdf_dict_get(ctx, image, PDF_NAME(Mask))) ||
        pdf_dict_get(ctx, image, PDF_NAME(Decode)) ||
        pdf_dict_get_int(ctx, image, PDF_NAME(BitsPerComponent)) != 8 || pdf_is_jpx_image(ctx, image))
        return std::nullopt;
    // Only the two plain device spaces match; an array such as an ICC-based or indexed space is
    // left alone.
    pdf_obj* space = pdf_dict_get(ctx, image, PDF_NAME(ColorSpace));
    if (pdf_name_eq(ctx, space, PDF_NAME(DeviceGray)))
        return 1;
    if (pdf_name_eq(ctx, space, PDF_NAME(DeviceRGB)))
        return 3;
    return std::nullopt;
}

// The image's pixels at width x height, in its own components, each row packed.
struct Pixels {
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<unsigned char> samples;
};

// Draws the stored image (without its masks, which stay apart) onto white at the size.
std::optional<Pixels> resampled(fz_context* ctx, pdf_document* doc, pdf_obj* ref, int width, int height,
                                int components) {
    // Allocated before entering fz_try, because a MuPDF error jumps out without running C++
    // destructors.
    Pixels pixels{width, height, components,
                  std::vector<unsigned char>(static_cast<std::size_t>(width) * height * components)};
    const auto error = mupdf::attempt(ctx, [&] {
        fz_image* image = nullptr;
        fz_pixmap* stored = nullptr;
        fz_image* plain = nullptr;
        fz_pixmap* target = nullptr;
        fz_device* device = nullptr;
        // fz_var keeps these pointers' latest values readable after such a jump, so the cleanup
        // drops just what was made; dropping a null one does nothing.
        fz_var(image);
        fz_var(stored);
        fz_var(plain);
        fz_var(target);
        fz_var(device);
        fz_try(ctx) {
            image = pdf_load_image(ctx, doc, ref);
            // The wanted size is passed as a hint that lets MuPDF decode at a reduced size; the
            // drawing below brings the result to the exact one.
            int w = width;
            int h = height;
            stored = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, &w, &h);
            plain = fz_new_image_from_pixmap(ctx, stored, nullptr);
            target = fz_new_pixmap(ctx, components == 1 ? fz_device_gray(ctx) : fz_device_rgb(ctx), width,
                                   height, nullptr, 0);
            fz_clear_pixmap_with_value(ctx, target, 255);
            device = fz_new_draw_device(ctx, fz_identity, target);
            fz_fill_image(ctx, device, plain, fz_scale(static_cast<float>(width), static_cast<float>(height)),
                          1, fz_default_color_params);
            // Closing finishes the drawing, so it has to come before the samples are read.
            fz_close_device(ctx, device);
            const unsigned char* samples = fz_pixmap_samples(ctx, target);
            const int stride = fz_pixmap_stride(ctx, target);
            const std::size_t row = static_cast<std::size_t>(width) * components;
            // Copied row by row, since the pixmap's stride may be wider than the packed row.
            for (int y = 0; y < height; ++y)
                std::memcpy(pixels.samples.data() + row * y,
                            samples + static_cast<std::ptrdiff_t>(stride) * y, row);
        }
        fz_always(ctx) {
            fz_drop_device(ctx, device);
            fz_drop_pixmap(ctx, target);
            fz_drop_image(ctx, plain);
            fz_drop_pixmap(ctx, stored);
            fz_drop_image(ctx, image);
        }
        fz_catch(ctx) {
            fz_rethrow(ctx);
        }
    });
    if (error)
        return std::nullopt;
    return pixels;
}

// The JPEG of the pixels, with as many components as they have; none when the encoder
// cannot make one so.
std::optional<PageImage> jpegOf(const Pixels& pixels, const Settings& settings, JPEGOptions jpeg) {
    // The encoder is handed three bytes per pixel, so grey samples are repeated: a value of 90
    // becomes 90, 90, 90.
    std::vector<unsigned char> rgb;
    if (pixels.components == 1) {
        rgb.resize(pixels.samples.size() * 3);
        for (std::size_t i = 0; i < pixels.samples.size(); ++i)
            rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = pixels.samples[i];
    }
    // Grey output is asked for only when the image is grey. An RGB image that happens to hold only
    // grey pixels must stay at three components, because its dictionary still says DeviceRGB; the
    // check after encoding refuses any mismatch.
    jpeg.greyWhenPossible = pixels.components == 1;
    const unsigned char* rows = pixels.components == 1 ? rgb.data() : pixels.samples.data();
    PageImage image = encodeJPEG(rows, pixels.width, pixels.height,
                                 3 * static_cast<std::ptrdiff_t>(pixels.width), settings.jpegQuality, jpeg);
    if (image.components != pixels.components)
        return std::nullopt;
    return image;
}

// Puts the JPEG in place of the image's stream, keeping everything else of its dictionary.
void replaceStream(fz_context* ctx, pdf_document* doc, pdf_obj* ref, const PageImage& jpeg) {
    const auto error = mupdf::attempt(ctx, [&] {
        fz_buffer* buffer =
            fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(jpeg.jpeg.constData()),
                                           static_cast<std::size_t>(jpeg.jpeg.size()));
        fz_try(ctx) {
            pdf_obj* image = pdf_resolve_indirect(ctx, ref);
            // The old filter's parameters go with it, as they would misdescribe the JPEG. Colour
            // space and bit depth stay, which componentsForJPEG has made sure of. A soft mask may
            // keep its own size, since both are stretched over the same unit square.
            pdf_dict_put(ctx, image, PDF_NAME(Filter), PDF_NAME(DCTDecode));
            pdf_dict_del(ctx, image, PDF_NAME(DecodeParms));
            pdf_dict_put_int(ctx, image, PDF_NAME(Width), jpeg.width);
            pdf_dict_put_int(ctx, image, PDF_NAME(Height), jpeg.height);
            // The last argument says the buffer is already compressed, so MuPDF stores it as it is
            // and leaves the Filter set above.
            pdf_update_stream(ctx, doc, ref, buffer, 1);
        }
        fz_always(ctx) {
            fz_drop_buffer(ctx, buffer);
        }
        fz_catch(ctx) {
            fz_rethrow(ctx);
        }
    });
    if (error)
        throw mupdf::failureOf(*error, QStringLiteral("cannot replace an image"));
}

// What the pages draw of the candidates, and where.
std::vector<Drawn> drawnImages(fz_context* ctx, pdf_document* doc, const std::vector<int>& pages,
                               const std::vector<bool>& candidates, double dpi) {
    // As long as candidates, so the one range check in drawImage covers both.
    std::vector<Drawn> drawn(candidates.size());
    for (const int index : pages) {
        const auto error = mupdf::attempt(ctx, [&] {
            // A new processor for each page starts again with an empty state stack. Operators
            // without a callback are skipped by the interpreter.
            auto* s = static_cast<ImageSizer*>(pdf_new_processor(ctx, sizeof(ImageSizer)));
            s->super.op_q = saveState;
            s->super.op_Q = restoreState;
            s->super.op_cm = concatenate;
            s->super.op_Do_image = drawImage;
            s->super.op_Do_form = drawForm;
            s->doc = doc;
            s->pixelsPerPoint = dpi / 72;
            s->candidates = &candidates;
            s->drawn = &drawn;
            s->page = index;
            // With the identity at the bottom, sizes come out in the page's own units, which
            // pixelsPerPoint takes as 72 to the inch.
            s->transforms[0] = fz_identity;
            fz_try(ctx) {
                pdf_obj* page = pdf_lookup_page_obj(ctx, doc, index);
                s->resources[0] = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
                pdf_process_contents(ctx, &s->super, doc, s->resources[0],
                                     pdf_dict_get(ctx, page, PDF_NAME(Contents)), nullptr);
                pdf_close_processor(ctx, &s->super);
            }
            fz_always(ctx) {
                pdf_drop_processor(ctx, &s->super);
            }
            fz_catch(ctx) {
                fz_rethrow(ctx);
            }
        });
        if (error)
            throw mupdf::failureOf(*error,
                                   QStringLiteral("cannot read the images of page %1").arg(index + 1));
    }
    return drawn;
}

// By object number: the images among the pages' objects that a JPEG could hold; and the
// pages drawing any of them.
std::pair<std::vector<bool>, std::vector<int>> candidatesOf(fz_context* ctx, pdf_document* doc,
                                                            const PageCosts& costs,
                                                            const std::vector<int>& pages) {
    std::vector<bool> candidates;
    // Objects are often shared between pages, so the answer is kept by the object's index in costs
    // and each is loaded once.
    std::vector<signed char> known(costs.numbers.size(), -1);  // per object: unknown, no, yes
    std::vector<int> drawing;
    for (const int page : pages) {
        bool draws = false;
        for (const int object : costs.objects[static_cast<std::size_t>(page)]) {
            auto& eligible = known[static_cast<std::size_t>(object)];
            const int number = costs.numbers[static_cast<std::size_t>(object)];
            if (eligible < 0) {
                bool image = false;
                // An object that cannot be read is simply no candidate; the error does not stop
                // the others.
                if (mupdf::attempt(ctx, [&] {
                        pdf_obj* dict = pdf_load_object(ctx, doc, number);
                        fz_try(ctx) {
                            image = pdf_obj_num_is_stream(ctx, doc, number) &&
                                    pdf_name_eq(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Subtype)),
                                                PDF_NAME(Image)) &&
                                    componentsForJPEG(ctx, dict).has_value();
                        }
                        fz_always(ctx) {
                            pdf_drop_obj(ctx, dict);
                        }
                        fz_catch(ctx) {
                            fz_rethrow(ctx);
                        }
                    }))
                    image = false;
                eligible = image ? 1 : 0;
                if (image) {
                    if (candidates.size() <= static_cast<std::size_t>(number))
                        candidates.resize(static_cast<std::size_t>(number) + 1, false);
                    candidates[static_cast<std::size_t>(number)] = true;
                }
            }
            draws = draws || eligible == 1;
        }
        // Pages without a candidate are left out, which spares interpreting their content.
        if (draws)
            drawing.push_back(page);
    }
    return {std::move(candidates), std::move(drawing)};
}

}  // namespace

std::vector<RecompressedImage> recompressImages(fz_context* ctx, pdf_document* doc, const PageCosts& costs,
                                                const Settings& settings, const JPEGOptions& jpeg) {
    std::vector<int> pages(costs.objects.size());
    for (std::size_t i = 0; i < pages.size(); ++i)
        pages[i] = static_cast<int>(i);
    const auto [candidates, drawing] = candidatesOf(ctx, doc, costs, pages);
    std::vector<RecompressedImage> recompressed;
    if (drawing.empty())
        return recompressed;
    const std::vector<Drawn> drawn = drawnImages(ctx, doc, drawing, candidates, settings.dpi);
    for (std::size_t number = 0; number < drawn.size(); ++number) {
        const Drawn& image = drawn[number];
        // Covers numbers that are no candidates as well as candidates that a page lists but does
        // not draw.
        if (image.pages.empty())
            continue;
        pdf_obj* ref = nullptr;
        std::optional<int> components;
        int width = 0;
        int height = 0;
        std::int64_t stored = 0;
        const auto error = mupdf::attempt(ctx, [&] {
            ref = pdf_new_indirect(ctx, doc, static_cast<int>(number), 0);
            pdf_obj* dict = pdf_resolve_indirect(ctx, ref);
            components = componentsForJPEG(ctx, dict);
            width = pdf_dict_get_int(ctx, dict, PDF_NAME(Width));
            height = pdf_dict_get_int(ctx, dict, PDF_NAME(Height));
            stored = pdf_dict_get_int(ctx, dict, PDF_NAME(Length));
        });
        const mupdf::Object owned(ctx, ref);
        if (error)
            throw mupdf::failureOf(*error, QStringLiteral("cannot read an image"));
        // An image is never enlarged: one drawn larger than it is stored keeps its stored size.
        const int targetWidth = std::min(width, image.width);
        const int targetHeight = std::min(height, image.height);
        // At least half the pixels must go. Of 1000 x 800 stored, 700 x 560 passes, as twice
        // 392,000 is 784,000 and below 800,000; 750 x 600 is skipped, as twice 450,000 is 900,000.
        if (!components || targetWidth <= 0 || targetHeight <= 0 ||
            2 * static_cast<double>(targetWidth) * targetHeight > static_cast<double>(width) * height)
            continue;
        const auto pixels = resampled(ctx, doc, ref, targetWidth, targetHeight, *components);
        if (!pixels)
            continue;
        auto smaller = jpegOf(*pixels, settings, jpeg);
        // The JPEG must also save over a tenth of the stored bytes: against 100,000 it needs fewer
        // than 90,000. A missing Length reads as 0, and no JPEG is below that.
        if (smaller && smaller->jpeg.size() < stored * 9 / 10)
            recompressed.push_back({static_cast<int>(number), std::move(*smaller), image.pages});
    }
    return recompressed;
}

// Returns how many kept pages got a smaller image, not how many images were replaced. kept is
// indexed by page and must reach every page the images name. An error throws, with the images
// before it already replaced.
int replaceImages(fz_context* ctx, pdf_document* doc, const std::vector<RecompressedImage>& images,
                  const std::vector<bool>& kept) {
    std::vector<bool> changed(kept.size(), false);
    for (const RecompressedImage& image : images) {
        const bool drawnOnKeptPage = std::any_of(image.pages.begin(), image.pages.end(), [&](int page) {
            return kept[static_cast<std::size_t>(page)];
        });
        if (!drawnOnKeptPage)
            continue;
        pdf_obj* ref = nullptr;
        if (const auto error =
                mupdf::attempt(ctx, [&] { ref = pdf_new_indirect(ctx, doc, image.number, 0); }))
            throw mupdf::failureOf(*error, QStringLiteral("cannot replace an image"));
        const mupdf::Object owned(ctx, ref);
        replaceStream(ctx, doc, ref, image.jpeg);
        // A replaced image changes on all its pages, but only kept ones count: drawn on pages 0
        // and 2 with just 0 and 1 kept, it marks page 0 alone. Several images on one page mark it
        // once.
        for (const int page : image.pages)
            changed[static_cast<std::size_t>(page)] =
                changed[static_cast<std::size_t>(page)] || kept[static_cast<std::size_t>(page)];
    }
    return static_cast<int>(std::count(changed.begin(), changed.end(), true));
}

}  // namespace quillmote::Compressor
