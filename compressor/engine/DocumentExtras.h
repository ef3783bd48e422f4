#pragma once

#include "compressor/engine/DocumentInfo.h"
#include "compressor/engine/DocumentOutline.h"
#include "compressor/engine/PageLabels.h"

#include <mupdf/fitz.h>

namespace quillmote::Compressor {

// What a copy that keeps its source's text and links also keeps of the document as a
// whole. Read once, before the pages, and written after them.
struct DocumentExtras {
    Outline outline;
    PageLabels labels;
    DocumentInfo info;
    friend bool operator==(const DocumentExtras&, const DocumentExtras&) = default;
};

// As much of them as the document of `pageCount` pages lets be read; never throws.
inline DocumentExtras readDocumentExtras(fz_context* ctx, fz_document* doc, int pageCount) {
    return {readOutline(ctx, doc), readPageLabels(ctx, doc, pageCount), readDocumentInfo(ctx, doc)};
}

}  // namespace quillmote::Compressor
