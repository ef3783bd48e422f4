#include "compressor/engine/VisibleText.h"

#include <algorithm>
#include <cmath>

namespace quillmote::Compressor {

namespace {

// How far inside the visible part, in points, the boxes of a text's glyphs must all lie for
// it to lose none without looking at each: far more than the rounding of the glyphs' boxes
// and positions in floats could move them.
constexpr float insideMargin = 1;

bool isBox(fz_rect r) {
    return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1) &&
           r.x0 <= r.x1 && r.y0 <= r.y1;
}

}  // namespace

VisibleText::VisibleText(fz_rect visible) : visible_(visible) {}

VisibleText::Boxes& VisibleText::boxesFor(const fz_text_span& span) {
    const fz_matrix& m = span.trm;
    for (Boxes& boxes : boxes_) {
        const fz_matrix& k = boxes.trm;
        if (boxes.font == span.font && k.a == m.a && k.b == m.b && k.c == m.c && k.d == m.d && k.e == m.e &&
            k.f == m.f)
            return boxes;
    }
    // The page's recording holds every font its texts use for as long as the page is read,
    // so that an address names one font throughout.
    Boxes& boxes = boxes_[nextBoxes_];
    nextBoxes_ = (nextBoxes_ + 1) % boxes_.size();
    boxes.font = span.font;
    boxes.trm = m;
    boxes.entries.fill({});
    return boxes;
}

fz_rect VisibleText::boxOf(fz_context* ctx, Boxes& boxes, const fz_text_span& span, int glyph) {
    Boxes::Entry& entry = boxes.entries[static_cast<unsigned>(glyph) % boxes.entries.size()];
    if (entry.glyph != glyph)
        entry = {glyph, fz_bound_glyph(ctx, span.font, glyph, span.trm)};
    return entry.box;
}

// MuPDF's own test, on the box it bounds the glyph by, in the same float arithmetic.
bool VisibleText::outside(fz_context* ctx, Boxes& boxes, const fz_text_span& span, const fz_text_item& item,
                          fz_matrix ctm) const {
    fz_rect box = boxOf(ctx, boxes, span, item.gid);
    box.x0 += item.x;
    box.y0 += item.y;
    box.x1 += item.x;
    box.y1 += item.y;
    box = fz_transform_rect(box, ctm);
    return box.x1 <= visible_.x0 || box.y1 <= visible_.y0 || box.x0 >= visible_.x1 || box.y0 >= visible_.y1;
}

// The union of the span's glyphs' boxes, each at its glyph's position, holds every one of
// them: its corners are sums of the extremes, and rounding keeps their order.
bool VisibleText::wellInside(fz_context* ctx, Boxes& boxes, const fz_text_span& span, fz_matrix ctm) const {
    fz_rect glyphs{INFINITY, INFINITY, -INFINITY, -INFINITY};
    fz_rect origins = glyphs;
    for (int i = 0; i < span.len; ++i) {
        const fz_text_item& item = span.items[i];
        const fz_rect box = boxOf(ctx, boxes, span, item.gid);
        if (!isBox(box))
            return false;
        glyphs = {std::min(glyphs.x0, box.x0), std::min(glyphs.y0, box.y0), std::max(glyphs.x1, box.x1),
                  std::max(glyphs.y1, box.y1)};
        origins = {std::min(origins.x0, item.x), std::min(origins.y0, item.y), std::max(origins.x1, item.x),
                   std::max(origins.y1, item.y)};
    }
    const fz_rect all = fz_transform_rect(
        {glyphs.x0 + origins.x0, glyphs.y0 + origins.y0, glyphs.x1 + origins.x1, glyphs.y1 + origins.y1},
        ctm);
    return isBox(all) && all.x0 > visible_.x0 + insideMargin && all.y0 > visible_.y0 + insideMargin &&
           all.x1 < visible_.x1 - insideMargin && all.y1 < visible_.y1 - insideMargin;
}

bool VisibleText::losesGlyphs(fz_context* ctx, const fz_text* text, fz_matrix ctm) {
    for (const fz_text_span* span = text->head; span; span = span->next) {
        Boxes& boxes = boxesFor(*span);
        if (span->len == 0 || wellInside(ctx, boxes, *span, ctm))
            continue;
        for (int i = 0; i < span->len; ++i) {
            if (outside(ctx, boxes, *span, span->items[i], ctm))
                return true;
        }
    }
    return false;
}

fz_text* VisibleText::withoutGlyphsOutside(fz_context* ctx, const fz_text* text, fz_matrix ctm) {
    if (!losesGlyphs(ctx, text, ctm))
        return nullptr;
    fz_text* part = fz_new_text(ctx);
    fz_try(ctx) {
        for (const fz_text_span* span = text->head; span; span = span->next) {
            Boxes& boxes = boxesFor(*span);
            for (int i = 0; i < span->len; ++i) {
                const fz_text_item& item = span->items[i];
                if (outside(ctx, boxes, *span, item, ctm))
                    continue;
                fz_matrix trm = span->trm;
                trm.e = item.x;
                trm.f = item.y;
                fz_show_glyph(ctx, part, span->font, trm, item.gid, item.ucs, span->wmode, span->bidi_level,
                              static_cast<fz_bidi_direction>(span->markup_dir),
                              static_cast<fz_text_language>(span->language));
            }
        }
    }
    fz_catch(ctx) {
        fz_drop_text(ctx, part);
        fz_rethrow(ctx);
    }
    return part;
}

}  // namespace quillmote::Compressor
