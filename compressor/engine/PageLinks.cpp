#include "compressor/engine/PageLinks.h"

#include "compressor/engine/MuPDF.h"

namespace quillmote::Compressor {

namespace {

// One link annotation as MuPDF reads it when it loads a page: its area in MuPDF's page
// space and its link URI, none for an annotation that is no link or leads nowhere.
struct Annotation {
    fz_rect area{};
    mupdf::Text uri;
};

Annotation readAnnotation(fz_context* ctx, pdf_document* pdf, pdf_obj* annots, int i, int pageIndex,
                          fz_matrix pageCTM) {
    fz_rect area{};
    char* uri = nullptr;
    static_cast<void>(mupdf::attempt(ctx, [&] {
        pdf_obj* annot = pdf_array_get(ctx, annots, i);
        pdf_obj* rect = pdf_dict_get(ctx, annot, PDF_NAME(Rect));
        if (!pdf_name_eq(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Subtype)), PDF_NAME(Link)) || !rect)
            return;
        area = fz_transform_rect(pdf_to_rect(ctx, rect), pageCTM);
        pdf_obj* action = pdf_dict_get(ctx, annot, PDF_NAME(A));
        // As MuPDF does, a link without an action may have one for the mouse going down or up.
        if (!action)
            action = pdf_dict_geta(ctx, pdf_dict_get(ctx, annot, PDF_NAME(AA)), PDF_NAME(U), PDF_NAME(D));
        uri = parseLinkURI(ctx, pdf, pdf_dict_get(ctx, annot, PDF_NAME(Dest)), action, pageIndex);
    }));
    return {area, mupdf::Text(uri, mupdf::Freed{ctx})};
}

}  // namespace

PageLinks readPageLinks(PartBudget& budget, fz_document* doc, fz_page* page, int pageIndex, fz_rect bounds) {
    fz_context* ctx = budget.ctx();
    pdf_document* pdf = nullptr;
    pdf_obj* annots = nullptr;
    int count = 0;
    fz_matrix pageCTM = fz_identity;
    const auto error = mupdf::attempt(ctx, [&] {
        pdf = pdf_document_from_fz_document(ctx, doc);
        pdf_page* pdfPage = pdf_page_from_fz_page(ctx, page);
        if (!pdf || !pdfPage)
            return;
        annots = pdf_dict_get(ctx, pdfPage->obj, PDF_NAME(Annots));
        count = pdf_array_len(ctx, annots);
        fz_rect mediabox{};
        pdf_page_transform(ctx, pdfPage, &mediabox, &pageCTM);
    });
    if (error)
        return {};
    const PageSpace space{bounds};
    PageLinks out;
    for (int i = 0; i < count; ++i) {
        budget.checkStop();
        const Annotation annotation = readAnnotation(ctx, pdf, annots, i, pageIndex, pageCTM);
        const fz_rect area = fz_intersect_rect(annotation.area, bounds);
        if (!annotation.uri || fz_is_empty_rect(area))
            continue;
        std::optional<LinkTarget> target = resolveLinkTarget(ctx, doc, annotation.uri.get());
        if (budget.exhausted())
            return {};
        if (!target)
            continue;
        const auto* uri = std::get_if<QByteArray>(&*target);
        if (!budget.take(sizeof(PageLink) + (uri ? static_cast<std::size_t>(uri->size()) : 0)))
            return {};
        out.push_back(
            {{space.x(area.x0), space.y(area.y1), space.x(area.x1), space.y(area.y0)}, std::move(*target)});
    }
    return out;
}

}  // namespace quillmote::Compressor
