#pragma once

#include "compressor/engine/LinkTarget.h"
#include "compressor/engine/PartBudget.h"

#include <mupdf/fitz.h>

#include <vector>

namespace quillmote::Compressor {

// A rectangle in the copy's page space, lower-left to upper-right, in points.
struct CopyRect {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    friend bool operator==(const CopyRect&, const CopyRect&) = default;
};

// One link of a page as the copy carries it.
struct PageLink {
    CopyRect area;
    LinkTarget target;
    friend bool operator==(const PageLink&, const PageLink&) = default;
};

using PageLinks = std::vector<PageLink>;

// The links of a loaded source page (page `pageIndex`) that lead to a URI or to a page of the document, with
// their areas clipped to the visible page and mapped into the copy's page space (`bounds`
// is what MuPDF bounds the page by, rotation and crop box applied). Links that cannot be
// read or resolved are left out, and so are all of them past their budget. Throws Cancelled
// only.
PageLinks readPageLinks(PartBudget& budget, fz_document* doc, fz_page* page, int pageIndex, fz_rect bounds);

}  // namespace quillmote::Compressor
