#include "compressor/engine/PageLabels.h"

#include "compressor/engine/MuPDF.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_set>

namespace quillmote::Compressor {

namespace {

// Far deeper than any writer makes its trees: a balanced tree of this depth holds more
// ranges than a document can have pages.
constexpr int maxTreeDepth = 32;

struct Reading {
    PartBudget& budget;
    fz_context* ctx;
    int pageCount;
    // Object numbers of the tree's nodes and arrays read so far: each is read once, however
    // many nodes share it, so the reading takes no longer than the file's own objects.
    std::unordered_set<int> seen;
    std::map<int, PageLabel> labels;  // by first page; the first range read for it holds
};

// Whether `object` (a node, its /Kids or its /Nums) is read for the first time.
bool firstTime(Reading& reading, int number) {
    return number == 0 || reading.seen.insert(number).second;
}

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
    if (error || !isRange || firstPage < 0 || firstPage >= reading.pageCount ||
        reading.labels.contains(firstPage))
        return;
    PageLabel range{firstPage, isStyle(style) ? QByteArray(style) : QByteArray(),
                    QString::fromUtf8(prefix ? prefix : ""), std::max(start, 1)};
    if (reading.budget.take(sizeof(PageLabel) +
                            static_cast<std::size_t>(range.prefix.size()) * sizeof(QChar)))
        reading.labels.emplace(firstPage, std::move(range));
}

// Reads `node` and those under it; false once the labels are past their budget.
bool readNode(Reading& reading, pdf_obj* node, int depth) {
    fz_context* ctx = reading.ctx;
    reading.budget.checkStop();
    int number = 0;
    pdf_obj* nums = nullptr;
    pdf_obj* kids = nullptr;
    int numsNumber = 0;
    int kidsNumber = 0;
    int numsLength = 0;
    int kidsLength = 0;
    const auto error = mupdf::attempt(ctx, [&] {
        number = pdf_to_num(ctx, node);
        nums = pdf_dict_get(ctx, node, PDF_NAME(Nums));
        kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
        numsNumber = pdf_to_num(ctx, nums);
        kidsNumber = pdf_to_num(ctx, kids);
        numsLength = pdf_array_len(ctx, nums);
        kidsLength = pdf_array_len(ctx, kids);
    });
    if (reading.budget.exhausted())
        return false;
    if (error || !firstTime(reading, number))
        return true;
    if (firstTime(reading, numsNumber)) {
        for (int i = 0; i + 1 < numsLength; i += 2) {
            reading.budget.checkStop();
            readRange(reading, nums, i);
            if (reading.budget.exhausted())
                return false;
        }
    }
    if (depth + 1 >= maxTreeDepth || !firstTime(reading, kidsNumber))
        return true;
    for (int i = 0; i < kidsLength; ++i) {
        pdf_obj* kid = nullptr;
        if (!mupdf::attempt(ctx, [&] { kid = pdf_array_get(ctx, kids, i); }) && kid &&
            !readNode(reading, kid, depth + 1))
            return false;
    }
    return true;
}

}  // namespace

PageLabels readPageLabels(PartBudget& budget, fz_document* doc, int pageCount) {
    fz_context* ctx = budget.ctx();
    pdf_obj* root = nullptr;
    const auto error = mupdf::attempt(ctx, [&] {
        if (pdf_document* pdf = pdf_document_from_fz_document(ctx, doc))
            root = pdf_dict_getp(ctx, pdf_trailer(ctx, pdf), "Root/PageLabels");
    });
    if (error || !root)
        return {};
    Reading reading{budget, ctx, pageCount, {}, {}};
    if (!readNode(reading, root, 0))
        return {};
    PageLabels labels;
    labels.reserve(reading.labels.size() + 1);
    if (!reading.labels.empty() && reading.labels.begin()->first != 0)
        labels.push_back(PageLabel{0, "D", {}, 1});
    for (auto& [firstPage, label] : reading.labels)
        labels.push_back(std::move(label));
    return labels;
}

}  // namespace quillmote::Compressor
