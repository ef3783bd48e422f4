#pragma once

#include "compressor/engine/PartBudget.h"

#include <QByteArray>
#include <QString>

#include <mupdf/fitz.h>

#include <vector>

namespace quillmote::Compressor {

// How the pages from `firstPage` on are labelled: "iv", "A-3", "12"...
struct PageLabel {
    int firstPage = 0;  // 0-based
    QByteArray style;   // D, R, r, A or a; empty for a label of its prefix alone
    QString prefix;
    int start = 1;  // the number of the range's first page
    friend bool operator==(const PageLabel&, const PageLabel&) = default;
};

using PageLabels = std::vector<PageLabel>;

// The source catalog's page labels, flattened from its number tree and in page order,
// one range per first page, within the document's `pageCount` pages. A range that cannot
// be read is left out, and so is what a loop in the tree, or nodes sharing their arrays,
// would read again; labels past their budget are left out whole. When the first range does
// not start at the first page, decimal numbers from 1 label the pages before it, as readers
// show them anyway. Throws Cancelled only.
PageLabels readPageLabels(PartBudget& budget, fz_document* doc, int pageCount);

}  // namespace quillmote::Compressor
