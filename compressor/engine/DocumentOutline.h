#pragma once

#include "compressor/engine/LinkTarget.h"
#include "compressor/engine/PartBudget.h"

#include <QString>

#include <mupdf/fitz.h>

#include <optional>
#include <vector>

namespace quillmote::Compressor {

// One entry of the source's outline (its bookmarks), with the entries nested under it.
struct OutlineItem {
    QString title;
    std::optional<LinkTarget> target;  // none: the entry leads nowhere, as in the source
    bool open = false;                 // it has children, and they show without unfolding it
    std::vector<OutlineItem> children;
    friend bool operator==(const OutlineItem&, const OutlineItem&) = default;
};

using Outline = std::vector<OutlineItem>;

// Entries nested deeper than this are left out: far deeper than any document's sections
// go, and each level is a frame of recursion here and in the writer.
inline constexpr int maxOutlineDepth = 32;

// The outline of an opened PDF, as far as it can be read: an entry that is not a
// dictionary, or one met a second time (a loop), ends its level there, and a target that
// cannot be resolved leaves its entry without one. An outline past its budget is left out
// whole. Entries that share a title object share one QString of it. Throws Cancelled only.
Outline readOutline(PartBudget& budget, fz_document* doc);

}  // namespace quillmote::Compressor
