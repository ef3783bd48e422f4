#pragma once

#include "compressor/engine/MixedPlan.h"
#include "compressor/engine/MuPDF.h"

#include <array>

namespace quillmote::Compressor {

// What a page object draws with, which its picture replaces; everything else a page has
// (its annotations, actions, metadata) stays.
inline constexpr std::array drawingKeys = {"Contents", "Resources", "Group",
                                           "Thumb",    "PieceInfo", "SeparationInfo"};

// What keeping each page of `doc` (of `pageCount` pages) costs: the objects each page
// draws from through its drawing keys (its resources as inherited, when it has none of its
// own), with the bytes each takes when written out again, leaving out every object that
// something else reaches: the trailer and the catalog (so the outline, the form, names,
// metadata, the structure tree, output intents), and the pages' other entries (their
// annotations, actions, metadata). A page holding form fields must stay. Throws Failure
// with MuPDF's reason.
PageCosts weighPages(fz_context* ctx, pdf_document* doc, int pageCount);

// The number of the object `obj` is or refers to: MuPDF hands out some objects resolved.
int objectNumber(fz_context* ctx, pdf_obj* obj);

}  // namespace quillmote::Compressor
