#pragma once

// The objects a document's trailer leads to, as a writer of a new file needs to know them.

#include <mupdf/pdf.h>

#include <cstdint>
#include <stop_token>
#include <vector>

namespace quillmote::Compressor {

struct ObjectGraph {
    enum class Kind : unsigned char {
        Absent,  // not reached from the trailer, free, or beyond the file's objects
        Object,
        Stream,
    };
    // Indexed by object number, over the whole cross-reference.
    std::vector<Kind> kinds;
    // Whether the object may be merged with an identical one: false for those whose
    // identity the document means (a page, an annotation, a form field, an outline entry,
    // a node of any tree, an optional content group, the catalog and the document
    // information), which two identical entries of a list must each keep.
    std::vector<bool> mergeable;
    // A stream's /Length as its dictionary gives it: two streams whose lengths differ
    // cannot be the same, so only those of equal length need their data compared.
    std::vector<std::int64_t> claimedLengths;
    std::vector<int> reached;  // the numbers of the objects reached, ascending
    int root = 0;
    int info = 0;  // 0 when the information is absent or a direct dictionary

    bool has(int number) const {
        return number > 0 && number < static_cast<int>(kinds.size()) && kinds[number] != Kind::Absent;
    }
};

// Every object reached from the trailer's /Root and /Info. Loads each of them (MuPDF keeps
// the parsed objects with the document). Throws Failure Damaged when the document has no
// catalog or an object cannot be read, OutOfMemory, or Cancelled once `stop` is requested.
ObjectGraph reachableObjects(fz_context* ctx, pdf_document* doc, std::stop_token stop);

// The object `number` of `doc`, as a new reference; throws Failure when it cannot be read.
pdf_obj* loadObject(fz_context* ctx, pdf_document* doc, int number);

}  // namespace quillmote::Compressor
