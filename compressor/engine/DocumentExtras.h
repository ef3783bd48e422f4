#pragma once

#include "compressor/engine/DocumentInfo.h"
#include "compressor/engine/DocumentOutline.h"
#include "compressor/engine/PageLabels.h"

#include "compressor/engine/MuPDF.h"
#include "compressor/engine/PartBudget.h"

#include <mupdf/fitz.h>

#include <stop_token>

namespace quillmote::Compressor {

// What a copy that keeps its source's text and links also keeps of the document as a
// whole. Read once, before the pages, and written after them.
struct DocumentExtras {
    Outline outline;
    PageLabels labels;
    DocumentInfo info;
    friend bool operator==(const DocumentExtras&, const DocumentExtras&) = default;
};

// As much of them as the document of `pageCount` pages lets be read, each part within a
// budget of its own (see PartBudget); throws Cancelled soon after `stop` is requested,
// however large a part is, and nothing else.
inline DocumentExtras readDocumentExtras(const mupdf::Context& context, fz_document* doc, int pageCount,
                                         const std::stop_token& stop) {
    DocumentExtras extras;
    {
        PartBudget budget(context, QStringLiteral("the outline"), documentPartMemoryLimit, stop);
        extras.outline = readOutline(budget, doc);
    }
    {
        PartBudget budget(context, QStringLiteral("the page labels"), documentPartMemoryLimit, stop);
        extras.labels = readPageLabels(budget, doc, pageCount);
    }
    PartBudget budget(context, QStringLiteral("the document information"), documentPartMemoryLimit, stop);
    extras.info = readDocumentInfo(budget, doc);
    return extras;
}

}  // namespace quillmote::Compressor
