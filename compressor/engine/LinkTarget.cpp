#include "compressor/engine/LinkTarget.h"

#include "compressor/engine/MuPDF.h"

#include <cmath>
#include <cstring>

namespace quillmote::Compressor {

namespace {

std::optional<double> given(float value) {
    if (std::isnan(value) || std::isinf(value))
        return std::nullopt;
    return value;
}

// The bounds MuPDF gives page `index` when it is loaded, from its page object alone: the
// target of a link is usually a page that is not loaded.
std::optional<fz_rect> boundsOfPage(fz_context* ctx, fz_document* doc, int index) {
    fz_rect bounds{};
    bool found = false;
    pdf_obj* kept = nullptr;
    const auto error = mupdf::attempt(ctx, [&] {
        pdf_document* pdf = pdf_document_from_fz_document(ctx, doc);
        if (!pdf)
            return;
        // Found through the page tree's map, the page object comes with a reference of its
        // own (found by walking the tree, without one), which must be given back.
        const bool mapped = pdf->fwd_page_map != nullptr;
        pdf_obj* page = pdf_lookup_page_obj(ctx, pdf, index);
        if (mapped)
            kept = page;
        if (!page || !pdf_is_dict(ctx, page) ||
            !pdf_name_eq(ctx, pdf_dict_get(ctx, page, PDF_NAME(Type)), PDF_NAME(Page)))
            return;
        fz_rect box{};
        fz_matrix ctm = fz_identity;
        pdf_page_obj_transform(ctx, page, &box, &ctm);
        bounds = fz_transform_rect(box, ctm);
        found = true;
    });
    pdf_drop_obj(ctx, kept);
    if (error || !found)
        return std::nullopt;
    return bounds;
}

Destination destinationIn(const fz_link_dest& dest, const PageSpace& space) {
    Destination out;
    out.page = dest.loc.page;
    const auto x = [&](float v) { return given(v) ? std::optional(space.x(v)) : std::nullopt; };
    const auto y = [&](float v) { return given(v) ? std::optional(space.y(v)) : std::nullopt; };
    switch (dest.type) {
        case FZ_LINK_DEST_FIT:
        case FZ_LINK_DEST_FIT_B:
            out.fit = Destination::Fit::Page;
            break;
        case FZ_LINK_DEST_FIT_H:
        case FZ_LINK_DEST_FIT_BH:
            out.fit = Destination::Fit::Width;
            out.top = y(dest.y);
            break;
        case FZ_LINK_DEST_FIT_V:
        case FZ_LINK_DEST_FIT_BV:
            out.fit = Destination::Fit::Height;
            out.left = x(dest.x);
            break;
        case FZ_LINK_DEST_FIT_R:
            // MuPDF 1.21 hands the rectangle back in the page's user space, unrotated and
            // uncropped, where every other destination is in its page space: the whole page
            // is the one view of it that is sure to be right.
            out.fit = Destination::Fit::Page;
            break;
        case FZ_LINK_DEST_XYZ:
            out.fit = Destination::Fit::Position;
            out.left = x(dest.x);
            out.top = y(dest.y);
            break;
    }
    return out;
}

// Whether an explicit or named destination leads to a page object that is none of the
// document's pages. One that says nothing of a page, or gives it by number, is left to
// MuPDF's reading of it.
bool leadsToNoPage(fz_context* ctx, pdf_document* pdf, pdf_obj* dest) {
    if (pdf_is_name(ctx, dest) || pdf_is_string(ctx, dest))
        dest = pdf_lookup_dest(ctx, pdf, dest);
    if (pdf_is_dict(ctx, dest))
        dest = pdf_dict_get(ctx, dest, PDF_NAME(D));
    if (!pdf_is_array(ctx, dest))
        return false;
    pdf_obj* page = pdf_array_get(ctx, dest, 0);
    if (!page || pdf_is_int(ctx, page))
        return false;
    return pdf_lookup_page_number(ctx, pdf, page) < 0;
}

// MuPDF 1.21 resolves a link through the page tree's map by loading the object of the page
// it leads to, and keeps that reference: each link and outline entry read would keep its
// target page parsed for as long as the document is open. Resolving `uri` once more with
// the object held shows whether that happened, and then both references go back.
void giveBackPageReferences(fz_context* ctx, fz_document* doc, const char* uri, int page) {
    pdf_obj* object = nullptr;
    int kept = 0;
    static_cast<void>(mupdf::attempt(ctx, [&] {
        pdf_document* pdf = pdf_document_from_fz_document(ctx, doc);
        if (!pdf || !pdf->fwd_page_map || page < 0 || page >= pdf->map_page_count)
            return;
        object = pdf_load_object(ctx, pdf, pdf->fwd_page_map[page]);
        const int before = pdf_obj_refs(ctx, object);
        fz_resolve_link_dest(ctx, doc, uri);
        kept = pdf_obj_refs(ctx, object) - before;
    }));
    if (!object)
        return;
    if (kept == 1) {
        pdf_drop_obj(ctx, object);
        pdf_drop_obj(ctx, object);
    }
    pdf_drop_obj(ctx, object);
}

}  // namespace

char* parseLinkURI(fz_context* ctx, pdf_document* pdf, pdf_obj* dest, pdf_obj* action, int pageIndex) {
    if (dest)
        return leadsToNoPage(ctx, pdf, dest) ? nullptr : pdf_parse_link_dest(ctx, pdf, dest);
    if (!action)
        return nullptr;
    if (pdf_name_eq(ctx, pdf_dict_get(ctx, action, PDF_NAME(S)), PDF_NAME(GoTo)) &&
        leadsToNoPage(ctx, pdf, pdf_dict_get(ctx, action, PDF_NAME(D))))
        return nullptr;
    return pdf_parse_link_action(ctx, pdf, action, pageIndex);
}

std::optional<LinkTarget> resolveLinkTarget(fz_context* ctx, fz_document* doc, const char* uri) {
    if (!uri || !*uri)
        return std::nullopt;
    int external = 0;
    if (mupdf::attempt(ctx, [&] { external = fz_is_external_link(ctx, uri); }))
        return std::nullopt;
    if (external) {
        if (std::strncmp(uri, "file:", 5) == 0)
            return std::nullopt;
        return LinkTarget{QByteArray(uri)};
    }
    fz_link_dest dest = fz_make_link_dest_none();
    int pageCount = 0;
    const auto error = mupdf::attempt(ctx, [&] {
        dest = fz_resolve_link_dest(ctx, doc, uri);
        pageCount = fz_count_pages(ctx, doc);
    });
    if (!error)
        giveBackPageReferences(ctx, doc, uri, dest.loc.page);
    if (error || dest.loc.chapter != 0 || dest.loc.page < 0 || dest.loc.page >= pageCount)
        return std::nullopt;
    const std::optional<fz_rect> bounds = boundsOfPage(ctx, doc, dest.loc.page);
    if (!bounds)
        return std::nullopt;
    return LinkTarget{destinationIn(dest, PageSpace{*bounds})};
}

}  // namespace quillmote::Compressor
