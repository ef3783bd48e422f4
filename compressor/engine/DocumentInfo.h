#pragma once

#include "compressor/engine/PartBudget.h"

#include <QString>

#include <mupdf/fitz.h>

namespace quillmote::Compressor {

// The parts of the source's document information that say what the document is. The
// others (its producer, its dates) described the source's file, not the copy.
struct DocumentInfo {
    QString title;
    QString author;
    QString subject;
    QString keywords;

    bool isEmpty() const {
        return title.isEmpty() && author.isEmpty() && subject.isEmpty() && keywords.isEmpty();
    }
    friend bool operator==(const DocumentInfo&, const DocumentInfo&) = default;
};

// What of it the source's Info dictionary holds; an entry that cannot be read is empty, and
// information past its budget is left out whole. Never throws.
DocumentInfo readDocumentInfo(PartBudget& budget, fz_document* doc);

}  // namespace quillmote::Compressor
