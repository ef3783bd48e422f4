#include "compressor/engine/SourceDocument.h"

#include "compressor/engine/BandImages.h"
#include "compressor/engine/EngineLog.h"
#include "compressor/engine/PageEncoder.h"
#include "compressor/engine/PixelSize.h"
#include "compressor/engine/Unlock.h"
#include "core/Cancelled.h"

#include <unistd.h>

#include <mupdf/pdf.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace quillmote::Compressor {

namespace {

Failure damaged(const QString& reason) {
    return {Failure::Kind::Damaged, reason};
}

// A MuPDF stream over the source's shared descriptor, with its own position and buffer.
struct DescriptorReader {
    int fd = -1;
    std::int64_t size = 0;
    unsigned char buffer[16384];
};

// Called by MuPDF only, inside its own error handling: nothing here has a destructor.
int nextFromDescriptor(fz_context* ctx, fz_stream* stream, std::size_t) {
    auto* reader = static_cast<DescriptorReader*>(stream->state);
    ssize_t read = -1;
    do
        read = pread(reader->fd, reader->buffer, sizeof reader->buffer, stream->pos);
    while (read < 0 && errno == EINTR);
    if (read < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "read error: %s", std::strerror(errno));
    stream->rp = reader->buffer;
    stream->wp = reader->buffer + read;
    stream->pos += read;
    if (read == 0)
        return EOF;
    return *stream->rp++;
}

void seekDescriptor(fz_context* ctx, fz_stream* stream, std::int64_t offset, int whence) {
    auto* reader = static_cast<DescriptorReader*>(stream->state);
    const std::int64_t base = whence == SEEK_END ? reader->size : whence == SEEK_CUR ? stream->pos : 0;
    const std::int64_t position = base + offset;
    if (position < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek before the start of the file");
    stream->pos = position;
    stream->rp = stream->wp = reader->buffer;
}

void dropDescriptorReader(fz_context* ctx, void* state) {
    fz_free(ctx, state);
}

// Always opened as PDF, whatever the name says: a file without a type is tried as a PDF
// and nothing else.
mupdf::Document openPDF(fz_context* ctx, const SourceFile& file) {
    fz_document* doc = nullptr;
    const auto error = mupdf::attempt(ctx, [&] {
        auto* reader = fz_malloc_struct(ctx, DescriptorReader);
        reader->fd = file.fd();
        reader->size = file.size();
        fz_stream* stream = nullptr;
        fz_try(ctx) {
            stream = fz_new_stream(ctx, reader, nextFromDescriptor, dropDescriptorReader);
        }
        fz_catch(ctx) {
            fz_free(ctx, reader);
            fz_rethrow(ctx);
        }
        stream->seek = seekDescriptor;
        fz_try(ctx) {
            doc = fz_open_document_with_stream(ctx, "application/pdf", stream);
        }
        fz_always(ctx) {
            fz_drop_stream(ctx, stream);
        }
        fz_catch(ctx) {
            fz_rethrow(ctx);
        }
    });
    if (error)
        throw mupdf::failureOf(*error, QStringLiteral("cannot open the document"));
    if (!doc)
        throw damaged(QStringLiteral("cannot open the document"));
    return mupdf::Document(ctx, doc);
}

int countPages(fz_context* ctx, fz_document* doc) {
    int count = 0;
    if (const auto error = mupdf::attempt(ctx, [&] { count = fz_count_pages(ctx, doc); }))
        throw mupdf::failureOf(*error, QStringLiteral("cannot count the pages"));
    if (count <= 0)
        throw damaged(QStringLiteral("the document has no pages"));
    return count;
}

// Rows of bitmap drawn at once: about a megabyte of them, a multiple of 16 (the tallest
// JPEG block row) so that libjpeg takes whole block rows from each band.
int rowsPerBand(int width) {
    constexpr int bandBytes = 1 << 20;
    return std::max(16, bandBytes / (3 * std::max(width, 1)) / 16 * 16);
}

QString onPage(const char* doing, int index) {
    return QStringLiteral("%1 page %2").arg(QLatin1String(doing)).arg(index + 1);
}

// A page whose drawing was interrupted ends as the interruption says, whatever MuPDF made
// of the interrupted call.
void throwIfInterrupted(const mupdf::Interruption& interruption, int index, std::size_t memoryLimit,
                        bool tooFine = false) {
    if (interruption.stopped())
        throw Cancelled{};
    if (tooFine)
        throw Failure{Failure::Kind::PageTooLarge, onPage("a pattern repeats too finely to draw on", index)};
    if (interruption.overLimit())
        throw Failure{Failure::Kind::PageTooLarge,
                      QStringLiteral("page %1 needs more than %2 MB of memory to draw")
                          .arg(index + 1)
                          .arg(memoryLimit >> 20)};
}

// The page's annotations and then its form fields, in the order MuPDF draws them, each
// annotation object once: a page listing one annotation thousands of times would
// otherwise draw it, and read its appearance from the file, as many times.
std::vector<pdf_annot*> distinctAnnotations(fz_context* ctx, pdf_page* page, int index) {
    std::size_t count = 0;
    const auto counting = mupdf::attempt(ctx, [&] {
        for (pdf_annot* a = pdf_first_annot(ctx, page); a; a = pdf_next_annot(ctx, a))
            ++count;
        for (pdf_annot* a = pdf_first_widget(ctx, page); a; a = pdf_next_widget(ctx, a))
            ++count;
    });
    if (counting)
        throw mupdf::failureOf(*counting, onPage("cannot read the annotations of", index));
    std::vector<pdf_annot*> annotations(count);
    std::vector<int> numbers(count);
    const auto listing = mupdf::attempt(ctx, [&] {
        std::size_t i = 0;
        for (pdf_annot* a = pdf_first_annot(ctx, page); a && i < count; a = pdf_next_annot(ctx, a))
            annotations[i++] = a;
        for (pdf_annot* a = pdf_first_widget(ctx, page); a && i < count; a = pdf_next_widget(ctx, a))
            annotations[i++] = a;
        for (i = 0; i < count; ++i)
            numbers[i] = pdf_to_num(ctx, pdf_annot_obj(ctx, annotations[i]));
    });
    if (listing)
        throw mupdf::failureOf(*listing, onPage("cannot read the annotations of", index));
    // An annotation written inline in the page has no number and is listed only once.
    std::unordered_set<int> seen;
    std::vector<pdf_annot*> distinct;
    for (std::size_t i = 0; i < count; ++i) {
        if (numbers[i] == 0 || seen.insert(numbers[i]).second)
            distinct.push_back(annotations[i]);
    }
    return distinct;
}

// A form that asks for it (/NeedAppearances) has its text and choice fields drawn from their
// values, as viewers draw them: the appearances stored with them may show nothing of what was
// filled in. Buttons keep theirs, which their state picks. MuPDF builds the new appearances
// in the document it holds in memory, for this drawing only; the source file is never
// written. A field whose appearance cannot be built is drawn as MuPDF then has it; only
// running out of memory says anything about the page.
void buildFieldAppearances(fz_context* ctx, pdf_page* page, int index) {
    bool asked = false;
    if (const auto error = mupdf::attempt(
            ctx,
            [&] {
                pdf_obj* form = pdf_dict_getp(ctx, pdf_trailer(ctx, page->doc), "Root/AcroForm");
                asked = pdf_to_bool(ctx, pdf_dict_gets(ctx, form, "NeedAppearances")) != 0;
            });
        error && error->code == FZ_ERROR_MEMORY)
        throw mupdf::failureOf(*error, onPage("cannot read the form of", index));
    if (!asked)
        return;
    std::vector<pdf_annot*> fields;
    if (const auto error = mupdf::attempt(ctx, [&] {
            for (pdf_annot* field = pdf_first_widget(ctx, page); field; field = pdf_next_widget(ctx, field)) {
                const int type = pdf_widget_type(ctx, field);
                if (type == PDF_WIDGET_TYPE_TEXT || type == PDF_WIDGET_TYPE_COMBOBOX ||
                    type == PDF_WIDGET_TYPE_LISTBOX)
                    fields.push_back(field);
            }
        }))
        throw mupdf::failureOf(*error, onPage("cannot read the form fields of", index));
    for (pdf_annot* field : fields) {
        // MuPDF builds an appearance for a field without one; asked to rebuild one, it does
        // so only in a document already changed.
        const auto error = mupdf::attempt(ctx, [&] {
            pdf_dict_del(ctx, pdf_annot_obj(ctx, field), PDF_NAME(AP));
            pdf_annot_request_resynthesis(ctx, field);
            pdf_update_annot(ctx, field);
        });
        if (error && error->code == FZ_ERROR_MEMORY)
            throw mupdf::failureOf(*error, onPage("cannot draw the form fields of", index));
    }
}

// Records the page once, its contents and then each distinct annotation and form field, as
// MuPDF draws a page, with the cookie that stops it; and shows `text`, when given, the
// page's text as it goes.
mupdf::DisplayList recordPage(fz_context* ctx, fz_page* page, int index, mupdf::Interruption& interruption,
                              std::size_t memoryLimit, PageTextReader* text) {
    pdf_page* pdfPage = nullptr;
    if (const auto error = mupdf::attempt(ctx, [&] { pdfPage = pdf_page_from_fz_page(ctx, page); }))
        throw mupdf::failureOf(*error, onPage("cannot read", index));
    if (pdfPage)
        buildFieldAppearances(ctx, pdfPage, index);
    const std::vector<pdf_annot*> annotations =
        pdfPage ? distinctAnnotations(ctx, pdfPage, index) : std::vector<pdf_annot*>{};
    fz_display_list* made = nullptr;
    if (const auto error =
            mupdf::attempt(ctx, [&] { made = fz_new_display_list(ctx, fz_bound_page(ctx, page)); }))
        throw mupdf::failureOf(*error, onPage("cannot read", index));
    mupdf::DisplayList list(ctx, made);
    fz_cookie* cookie = interruption.cookie();
    const auto error = mupdf::attempt(ctx, [&] {
        fz_device* device = fz_new_list_device(ctx, list.get());
        if (text)
            text->listenTo(device);
        fz_try(ctx) {
            if (pdfPage) {
                pdf_run_page_contents(ctx, pdfPage, device, fz_identity, cookie);
                for (pdf_annot* annotation : annotations)
                    pdf_run_annot(ctx, annotation, device, fz_identity, cookie);
            } else {
                fz_run_page(ctx, page, device, fz_identity, cookie);
            }
            fz_close_device(ctx, device);
        }
        fz_always(ctx) {
            fz_drop_device(ctx, device);
        }
        fz_catch(ctx) {
            fz_rethrow(ctx);
        }
    });
    throwIfInterrupted(interruption, index, memoryLimit);
    if (error)
        throw mupdf::failureOf(*error, onPage("cannot read", index));
    return list;
}

// MuPDF draws a tiling pattern by painting its tile once for every step across the area,
// without looking at the cookie, so a pattern with a step of a thousandth of a point would
// keep a page drawing for days, deaf to Cancel. Painting a tile takes tens of nanoseconds
// at the least, so this many take a second or so; a pattern whose tiles can be seen at all
// needs far fewer in a band of a third of a million pixels.
constexpr double maxTilesPerBand = 1 << 24;

// The draw device's own begin_tile, wrapped so that a pattern too fine to draw aborts the
// page before its painting starts. MuPDF hands the wrapper nothing of ours, so it finds
// its band through the drawing thread's pointer.
struct TileGuard {
    decltype(fz_device::begin_tile) beginTile = nullptr;
    fz_rect band{};
    mupdf::Interruption* interruption = nullptr;
    bool tooFine = false;
};
thread_local TileGuard* tileGuard = nullptr;

int guardedBeginTile(fz_context* ctx, fz_device* device, fz_rect area, fz_rect view, float xstep, float ystep,
                     fz_matrix ctm, int id) {
    TileGuard& guard = *tileGuard;
    const fz_rect painted = fz_intersect_rect(area, fz_transform_rect(guard.band, fz_invert_matrix(ctm)));
    if (!fz_is_empty_rect(painted) && xstep != 0 && ystep != 0) {
        const double tiles = (static_cast<double>(painted.x1) - painted.x0) / std::abs(xstep) *
                             ((static_cast<double>(painted.y1) - painted.y0) / std::abs(ystep));
        if (tiles > maxTilesPerBand) {
            // Nothing was begun: the list stops at its next node, before this tile's end.
            guard.tooFine = true;
            guard.interruption->abort();
            return 0;
        }
    }
    return guard.beginTile(ctx, device, area, view, xstep, ystep, ctm, id);
}

// Draws rows [y0, y0 + rows) of the recorded page onto white into `samples` (packed RGB,
// 3 * w bytes a row), with the page's images from `images`. Returns what MuPDF threw, if it
// did; `guard.tooFine` tells whether a pattern ended the drawing.
std::optional<mupdf::Error> drawBand(fz_context* ctx, fz_display_list* list, fz_matrix ctm, int w, int y0,
                                     int rows, unsigned char* samples, mupdf::Interruption& interruption,
                                     TileGuard& guard, BandImages& images) {
    fz_pixmap* pixmap = nullptr;
    fz_device* device = nullptr;
    fz_var(pixmap);
    fz_var(device);
    int code = FZ_ERROR_NONE;
    const char* message = nullptr;
    fz_var(code);
    fz_var(message);
    const fz_irect band{0, y0, w, y0 + rows};
    guard = TileGuard{nullptr, fz_rect_from_irect(band), &interruption, false};
    tileGuard = &guard;
    fz_try(ctx) {
        pixmap = fz_new_pixmap_with_bbox_and_data(ctx, fz_device_rgb(ctx), band, nullptr, 0, samples);
        fz_clear_pixmap_with_value(ctx, pixmap, 255);
        device = fz_new_draw_device(ctx, fz_identity, pixmap);
        images.watch(device, band);
        guard.beginTile = device->begin_tile;
        device->begin_tile = guardedBeginTile;
        fz_run_display_list(ctx, list, device, ctm, fz_rect_from_irect(band), interruption.cookie());
        fz_close_device(ctx, device);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, device);
        fz_drop_pixmap(ctx, pixmap);
    }
    fz_catch(ctx) {
        code = fz_caught(ctx);
        message = fz_caught_message(ctx);
    }
    tileGuard = nullptr;
    images.stopWatching();
    if (code == FZ_ERROR_NONE)
        return std::nullopt;
    return mupdf::Error{code, message ? message : ""};
}

// MuPDF quietly uses the media box when a page's crop box is empty, but a crop box of four
// numbers with no width or no height leaves the page no visible part at all: its size is
// zero, which makes it unreadable. A box that is not four numbers says nothing of the kind;
// like MuPDF and other readers, the page then shows what fz_bound_page makes of it.
void checkCropBox(fz_context* ctx, fz_page* page, int index) {
    bool empty = false;
    const auto error = mupdf::attempt(ctx, [&] {
        pdf_page* pdfPage = pdf_page_from_fz_page(ctx, page);
        if (!pdfPage)
            return;
        pdf_obj* box = pdf_dict_get_inheritable(ctx, pdfPage->obj, PDF_NAME(CropBox));
        if (!pdf_is_array(ctx, box) || pdf_array_len(ctx, box) != 4)
            return;
        for (int i = 0; i < 4; ++i) {
            if (!pdf_is_number(ctx, pdf_array_get(ctx, box, i)))
                return;
        }
        const fz_rect rect = pdf_to_rect(ctx, box);
        empty = rect.x0 == rect.x1 || rect.y0 == rect.y1;
    });
    // A crop box that cannot even be read is as malformed as one of the wrong shape; only
    // running out of memory says nothing about the box.
    if (error && error->code == FZ_ERROR_MEMORY)
        throw mupdf::failureOf(*error, onPage("cannot read the crop box of", index));
    if (empty)
        throw damaged(onPage("empty crop box on", index));
}

// MuPDF 1.21 finds a page through the page tree's map by loading its object, and keeps
// the reference that gives it besides the page's own: each page loaded would otherwise
// stay parsed, with all it holds directly, for as long as the document is open (some
// 1.5 KB a page). Holding the object across the loading shows whether that happened: once
// the page is gone, anything it kept beyond what was there before is that reference.
class PageObjectCheck {
public:
    PageObjectCheck(fz_context* ctx, fz_document* doc, int index) : ctx_(ctx) {
        static_cast<void>(mupdf::attempt(ctx, [&] {
            pdf_document* pdf = pdf_document_from_fz_document(ctx, doc);
            if (!pdf || !pdf->fwd_page_map || index < 0 || index >= pdf->map_page_count)
                return;
            object_ = pdf_load_object(ctx, pdf, pdf->fwd_page_map[index]);
            before_ = pdf_obj_refs(ctx, object_);
        }));
    }
    ~PageObjectCheck() {
        if (!object_)
            return;
        if (pdf_obj_refs(ctx_, object_) > before_)
            pdf_drop_obj(ctx_, object_);
        pdf_drop_obj(ctx_, object_);
    }
    PageObjectCheck(const PageObjectCheck&) = delete;
    PageObjectCheck& operator=(const PageObjectCheck&) = delete;

private:
    fz_context* ctx_;
    pdf_obj* object_ = nullptr;
    int before_ = 0;
};

// Marks what opening and counting parsed (the trailer, the catalog, the page tree's root)
// to be kept when the caches are let go, then maps page numbers to page objects so that
// loading a page does not walk the page tree. Without the map, finding page n of a flat
// tree resolves the n kids before it. A tree MuPDF cannot map is walked as before.
mupdf::PageTree keepPageTree(fz_context* ctx, fz_document* doc) {
    pdf_document* pdf = pdf_document_from_fz_document(ctx, doc);
    if (!pdf)
        return {};
    if (mupdf::attempt(ctx, [&] { pdf_mark_xref(ctx, pdf); }))
        return {};
    if (mupdf::attempt(ctx, [&] { pdf_load_page_tree(ctx, pdf); }))
        return {};
    return mupdf::PageTree(ctx, pdf);
}

}  // namespace

SourceDocument SourceDocument::open(const QString& path) {
    return open(SourceFile::open(path));
}

SourceDocument SourceDocument::open(std::shared_ptr<const SourceFile> file) {
    mupdf::Context ctx = mupdf::newContext();
    file->documentOpened();
    mupdf::Document doc = openPDF(ctx.get(), *file);
    const Unlocked unlocked = unlock(ctx.get(), doc.get(), file->password());
    const int pages = countPages(ctx.get(), doc.get());
    mupdf::PageTree tree = keepPageTree(ctx.get(), doc.get());
    return SourceDocument(std::move(file), std::move(ctx), std::move(doc), std::move(tree), pages,
                          unlocked == Unlocked::WithPassword);
}

RenderedPage SourceDocument::render(int index, const Settings& settings, const JPEGOptions& jpeg,
                                    std::stop_token stop, std::size_t memoryLimit) const {
    fz_context* ctx = ctx_.get();
    letGoOfCachesOverBudget();
    // The text's memory is its own, on top of the drawing's (see PageTextReader).
    mupdf::Interruption interruption(ctx_, std::move(stop),
                                     memoryLimit + (settings.keepText ? pageTextMemoryLimit : 0));
    const PageObjectCheck pageObject(ctx, doc_.get(), index);  // before the page: outlives it
    fz_page* loaded = nullptr;
    if (const auto error = mupdf::attempt(ctx, [&] { loaded = fz_load_page(ctx, doc_.get(), index); }))
        throw mupdf::failureOf(*error, onPage("cannot load", index));
    if (!loaded)
        throw damaged(onPage("cannot load", index));
    const mupdf::Page page(ctx, loaded);

    // The crop box with the page's rotation applied, in points.
    checkCropBox(ctx, page.get(), index);
    fz_rect bounds{};
    if (const auto error = mupdf::attempt(ctx, [&] { bounds = fz_bound_page(ctx, page.get()); }))
        throw mupdf::failureOf(*error, onPage("cannot measure", index));
    const double width = static_cast<double>(bounds.x1) - bounds.x0;
    const double height = static_cast<double>(bounds.y1) - bounds.y0;
    const PixelSize pixels = pixelSize(width, height, settings.dpi);
    const int w = static_cast<int>(pixels.width);
    const int h = static_cast<int>(pixels.height);

    // Each axis gets its own factor so that the rounded-up bitmap is filled edge to edge.
    const fz_matrix ctm = fz_concat(fz_translate(-bounds.x0, -bounds.y0),
                                    fz_scale(static_cast<float>(w / width), static_cast<float>(h / height)));
    // The page is recorded once and drawn band by band, each band going to the encoder
    // before the next is drawn, so the page's whole bitmap is never held at once.
    std::optional<PageTextReader> text;
    if (settings.keepText)
        text.emplace(ctx_, bounds);
    const mupdf::DisplayList list =
        recordPage(ctx, page.get(), index, interruption, memoryLimit, text ? &*text : nullptr);
    const int bandRows = std::min(rowsPerBand(w), h);
    std::vector<unsigned char>& band = scratch_.band;
    band.resize(std::max(band.size(), static_cast<std::size_t>(w) * 3 * static_cast<std::size_t>(bandRows)));
    PageEncoder encoder(w, h, settings.jpegQuality, jpeg, scratch_.greyRows);
    TileGuard guard;
    BandImages images(ctx_, memoryLimit, h);
    for (int y0 = 0; y0 < h; y0 += bandRows) {
        const int rows = std::min(bandRows, h - y0);
        const auto error =
            drawBand(ctx, list.get(), ctm, w, y0, rows, band.data(), interruption, guard, images);
        throwIfInterrupted(interruption, index, memoryLimit, guard.tooFine);
        if (error)
            throw mupdf::failureOf(*error, onPage("cannot draw", index));
        encoder.addRows(band.data(), rows, 3 * static_cast<std::ptrdiff_t>(w));
    }
    PageImage image = encoder.finish();
    // Read after the drawing, so that a page that fails to draw costs no time for its links.
    PageLinks links;
    if (settings.keepText) {
        PartBudget budget(ctx_, onPage("the links of", index), pageLinksMemoryLimit,
                          interruption.stopToken());
        links = readPageLinks(budget, doc_.get(), page.get(), index, bounds);
    }
    // The text never changes the picture, and a page whose text cannot be read still has
    // its picture.
    PageText words = text ? text->words() : PageText{};
    if (text && text->tooLarge())
        qCWarning(engineLog).noquote() << onPage("left out the text of", index) << "- it needs more than"
                                       << (pageTextMemoryLimit >> 20) << "MB of memory";
    return {std::move(image), width, height, std::move(links), std::move(words)};
}

DocumentExtras SourceDocument::readExtras(std::stop_token stop) const {
    DocumentExtras extras = readDocumentExtras(ctx_, doc_.get(), pageCount_, stop);
    // What MuPDF parsed for them is not needed by any page.
    letGoOfCaches();
    return extras;
}

bool SourceDocument::wasRepaired() const {
    fz_context* ctx = ctx_.get();
    bool repaired = false;
    // A document whose state cannot be told is taken as an ordinary one.
    static_cast<void>(mupdf::attempt(ctx, [&] {
        if (pdf_document* pdf = pdf_document_from_fz_document(ctx, doc_.get()))
            repaired = pdf_was_repaired(ctx, pdf) != 0;
    }));
    return repaired;
}

pdf_document* SourceDocument::pdf() const {
    return pdf_document_from_fz_document(ctx_.get(), doc_.get());
}

void SourceDocument::letGoOfCachesOverBudget() const {
    if (ctx_.heldBytes() > cacheBudget)
        letGoOfCaches();
}

void SourceDocument::letGoOfCaches() const {
    fz_context* ctx = ctx_.get();
    // Nothing depends on this working: a failure only leaves the caches as they were.
    static_cast<void>(mupdf::attempt(ctx, [&] {
        fz_empty_store(ctx);
        // The glyph cache keeps fonts alive after the store let them go.
        fz_purge_glyph_cache(ctx);
        if (pdf_document* pdf = pdf_document_from_fz_document(ctx, doc_.get()))
            pdf_clear_xref_to_mark(ctx, pdf);
    }));
}

int countPDFPages(const QString& path) {
    return countPDFPages(*SourceFile::open(path));
}

int countPDFPages(const SourceFile& file) {
    mupdf::Context ctx = mupdf::newContext();
    const mupdf::Document doc = openPDF(ctx.get(), file);
    return countPages(ctx.get(), doc.get());
}

}  // namespace quillmote::Compressor
