/*
 * Flattens the number tree of a PDF's page labels into a sorted list of ranges. readPageLabels
 * finds the root, readNode walks the tree depth first, and readRange turns one key and its value
 * into an entry; they share one Reading, which collects the ranges and remembers the nodes
 * visited. MuPDF calls run inside mupdf::attempt, so an error costs the range or subtree at hand
 * and the walk goes on. Order and duplicates are settled only after the walk.
 */
#include "compressor/engine/PageLabels.h"

#include "compressor/engine/MuPDF.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace quillmote::Compressor {

namespace {

// Far deeper than any writer makes its trees: a balanced tree of this depth holds more
// ranges than a document can have pages.
constexpr int maxTreeDepth = 32;

struct Reading {
    fz_context* ctx;
    int pageCount;
    std::unordered_set<int> seen;  // object numbers of the tree's nodes read so far
    PageLabels labels;
};

bool isStyle(const char* name) {
    static constexpr const char* styles[] = {"D", "R", "r", "A", "a"};
    return std::any_of(std::begin(styles), std::end(styles),
                       [&](const char* style) { return std::strcmp(name, style) == 0; });
}

void readRange(Reading& reading, pdf_obj* nums, int i) {
    fz_context* ctx = reading.ctx;
    bool isRange = false;
    int firstPage = 0;
    int start = 1;
    const char* style = "";
    const char* prefix = "";
    const auto error = mupdf::attempt(ctx, [&] {
        pdf_obj* key = pdf_array_get(ctx, nums, i);
        pdf_obj* label = pdf_array_get(ctx, nums, i + 1);
        isRange = pdf_is_int(ctx, key) && pdf_is_dict(ctx, label);
        if (!isRange)
            return;
        firstPage = pdf_to_int(ctx, key);
        style = pdf_to_name(ctx, pdf_dict_get(ctx, label, PDF_NAME(S)));
        prefix = pdf_dict_get_text_string(ctx, label, PDF_NAME(P));
        if (pdf_obj* st = pdf_dict_gets(ctx, label, "St"); pdf_is_int(ctx, st))
            start = pdf_to_int(ctx, st);
    });
    // Keys are 0-based page indexes: with 10 pages, 9 is kept and 10 is dropped.
    if (error || !isRange || firstPage < 0 || firstPage >= reading.pageCount)
        return;
    // An unknown style becomes empty, which leaves the prefix alone as the label, and a start
    // below 1 is raised to 1.
    reading.labels.push_back({firstPage, isStyle(style) ? QByteArray(style) : QByteArray(),
                              QString::fromUtf8(prefix ? prefix : ""), std::max(start, 1)});
}

void readNode(Reading& reading, pdf_obj* node, int depth) {
    fz_context* ctx = reading.ctx;
    int number = 0;
    pdf_obj* nums = nullptr;
    pdf_obj* kids = nullptr;
    int numsLength = 0;
    int kidsLength = 0;
    const auto error = mupdf::attempt(ctx, [&] {
        number = pdf_to_num(ctx, node);
        nums = pdf_dict_get(ctx, node, PDF_NAME(Nums));
        kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
        numsLength = pdf_array_len(ctx, nums);
        kidsLength = pdf_array_len(ctx, kids);
    });
    // A direct object has number 0 and is not tracked. A numbered node met again is skipped, which
    // ends loops.
    if (error || (number != 0 && !reading.seen.insert(number).second))
        return;
    // Keys and values alternate, and a last key without a value is ignored: a length of 5 reads
    // the pairs at 0 and 2.
    for (int i = 0; i + 1 < numsLength; i += 2)
        readRange(reading, nums, i);
    // The root has depth 0, so a node at depth 31 still gives its own ranges, but its kids are not
    // visited.
    if (depth + 1 >= maxTreeDepth)
        return;
    for (int i = 0; i < kidsLength; ++i) {
        pdf_obj* kid = nullptr;
        if (!mupdf::attempt(ctx, [&] { kid = pdf_array_get(ctx, kids, i); }) && kid)
            readNode(reading, kid, depth + 1);
    }
}

}  // namespace

PageLabels readPageLabels(fz_context* ctx, fz_document* doc, int pageCount) {
    pdf_obj* root = nullptr;
    const auto error = mupdf::attempt(ctx, [&] {
        if (pdf_document* pdf = pdf_document_from_fz_document(ctx, doc))
            root = pdf_dict_getp(ctx, pdf_trailer(ctx, pdf), "Root/PageLabels");
    });
    if (error || !root)
        return {};
    Reading reading{ctx, pageCount, {}, {}};
    readNode(reading, root, 0);
    PageLabels labels = std::move(reading.labels);
    // Stable, so that of several ranges with the same first page the one read first stays in front
    // and is the one that std::unique keeps.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const PageLabel& a, const PageLabel& b) { return a.firstPage < b.firstPage; });
    labels.erase(
        std::unique(labels.begin(), labels.end(),
                    [](const PageLabel& a, const PageLabel& b) { return a.firstPage == b.firstPage; }),
        labels.end());
    if (!labels.empty() && labels.front().firstPage != 0)
        labels.insert(labels.begin(), PageLabel{0, "D", {}, 1});
    return labels;
}

}  // namespace quillmote::Compressor
