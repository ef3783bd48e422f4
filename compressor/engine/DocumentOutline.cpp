#include "compressor/engine/DocumentOutline.h"

#include "compressor/engine/MuPDF.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace quillmote::Compressor {

namespace {

struct Reading {
    PartBudget& budget;
    fz_context* ctx;
    fz_document* doc;
    pdf_document* pdf;
    // Object numbers of the entries read so far: with each entry read once, the outline
    // ends, however its entries lead to each other.
    std::unordered_set<int> seen;
    // The titles that are objects of their own, by number: read, held and counted once
    // however many entries share them.
    std::unordered_map<int, QString> titles;
};

// The link URI MuPDF makes of an entry's /Dest or, without one, its /A action.
std::optional<std::string> entryURI(Reading& reading, pdf_obj* entry) {
    fz_context* ctx = reading.ctx;
    char* uri = nullptr;
    const auto error = mupdf::attempt(ctx, [&] {
        uri = parseLinkURI(ctx, reading.pdf, pdf_dict_get(ctx, entry, PDF_NAME(Dest)),
                           pdf_dict_get(ctx, entry, PDF_NAME(A)), -1);
    });
    if (error || !uri)
        return std::nullopt;
    const mupdf::Text owned(uri, mupdf::Freed{ctx});
    return std::string(owned.get());
}

QString titleOf(Reading& reading, pdf_obj* title) {
    fz_context* ctx = reading.ctx;
    int number = 0;
    if (mupdf::attempt(ctx, [&] { number = pdf_to_num(ctx, title); }))
        return {};
    if (number != 0) {
        if (const auto known = reading.titles.find(number); known != reading.titles.end())
            return known->second;
    }
    const char* text = nullptr;
    if (mupdf::attempt(ctx, [&] { text = pdf_to_text_string(ctx, title); }) || !text)
        return {};
    QString read = QString::fromUtf8(text);
    reading.budget.take(static_cast<std::size_t>(read.size()) * sizeof(QChar));
    if (number != 0)
        reading.titles.emplace(number, read);
    return read;
}

std::size_t sizeOf(const std::optional<LinkTarget>& target) {
    const auto* uri = target ? std::get_if<QByteArray>(&*target) : nullptr;
    return uri ? static_cast<std::size_t>(uri->size()) : 0;
}

// Reads the entries of one level into `out`; false once the outline is past its budget.
bool readLevel(Reading& reading, pdf_obj* first, int depth, Outline& out) {
    fz_context* ctx = reading.ctx;
    pdf_obj* entry = first;
    while (entry) {
        reading.budget.checkStop();
        bool isEntry = false;
        int number = 0;
        int count = 0;
        pdf_obj* title = nullptr;
        pdf_obj* firstChild = nullptr;
        pdf_obj* next = nullptr;
        const auto error = mupdf::attempt(ctx, [&] {
            isEntry = pdf_is_dict(ctx, entry);
            if (!isEntry)
                return;
            number = pdf_to_num(ctx, entry);
            title = pdf_dict_get(ctx, entry, PDF_NAME(Title));
            count = pdf_dict_get_int(ctx, entry, PDF_NAME(Count));
            firstChild = pdf_dict_get(ctx, entry, PDF_NAME(First));
            next = pdf_dict_get(ctx, entry, PDF_NAME(Next));
        });
        if (reading.budget.exhausted())
            return false;
        if (error || !isEntry)
            return true;
        if (number != 0 && !reading.seen.insert(number).second)
            return true;
        OutlineItem item;
        item.title = titleOf(reading, title);
        if (const auto uri = entryURI(reading, entry))
            item.target = resolveLinkTarget(ctx, reading.doc, uri->c_str());
        if (!reading.budget.take(sizeof(OutlineItem) + sizeOf(item.target)))
            return false;
        if (firstChild && depth + 1 < maxOutlineDepth &&
            !readLevel(reading, firstChild, depth + 1, item.children))
            return false;
        // Open or closed says something only of an entry with entries under it.
        item.open = count > 0 && !item.children.empty();
        out.push_back(std::move(item));
        entry = next;
    }
    return true;
}

}  // namespace

Outline readOutline(PartBudget& budget, fz_document* doc) {
    fz_context* ctx = budget.ctx();
    pdf_document* pdf = nullptr;
    pdf_obj* first = nullptr;
    const auto error = mupdf::attempt(ctx, [&] {
        pdf = pdf_document_from_fz_document(ctx, doc);
        if (!pdf)
            return;
        pdf_obj* outlines = pdf_dict_getp(ctx, pdf_trailer(ctx, pdf), "Root/Outlines");
        first = pdf_dict_get(ctx, outlines, PDF_NAME(First));
    });
    if (error || !first)
        return {};
    Reading reading{budget, ctx, doc, pdf, {}, {}};
    Outline outline;
    if (!readLevel(reading, first, 0, outline) || budget.exhausted())
        return {};
    return outline;
}

}  // namespace quillmote::Compressor
