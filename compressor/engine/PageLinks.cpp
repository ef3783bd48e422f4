#include "compressor/engine/PageLinks.h"

#include "compressor/engine/MuPDF.h"

namespace quillmote::Compressor {

namespace {

using Links = mupdf::Owner<fz_link, fz_drop_link>;

}  // namespace

PageLinks readPageLinks(PartBudget& budget, fz_document* doc, fz_page* page, fz_rect bounds) {
    fz_context* ctx = budget.ctx();
    fz_link* loaded = nullptr;
    if (mupdf::attempt(ctx, [&] { loaded = fz_load_links(ctx, page); }))
        return {};
    const Links links(ctx, loaded);
    const PageSpace space{bounds};
    PageLinks out;
    for (const fz_link* link = links.get(); link; link = link->next) {
        budget.checkStop();
        const fz_rect area = fz_intersect_rect(link->rect, bounds);
        if (fz_is_empty_rect(area))
            continue;
        std::optional<LinkTarget> target = resolveLinkTarget(ctx, doc, link->uri);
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
