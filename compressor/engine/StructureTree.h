#pragma once

#include "compressor/engine/MuPDF.h"

#include <vector>

namespace quillmote::Compressor {

// Takes out of the document's structure tree what marks the content of the pages that are
// to become pictures (their indices, 0-based), which loses its marked content: the marked
// content and annotation references on those pages, the elements left with nothing, their
// entries in the parent tree and the pages' (and their annotations') keys into it. The
// tree goes as a whole when nothing of it is left, and its ID tree, which could name pruned
// elements, goes when anything was pruned. Throws Failure with MuPDF's reason.
void pruneStructureTree(fz_context* ctx, pdf_document* doc, const std::vector<int>& picturePages);

}  // namespace quillmote::Compressor
