/*
 * Looks up the Info dictionary through the PDF's trailer and reads four text entries from it, all
 * charged to one budget that decides at the end whether any of them is returned.
 */
#include "compressor/engine/DocumentInfo.h"

#include "compressor/engine/MuPDF.h"

namespace quillmote::Compressor {

namespace {

QString entry(PartBudget& budget, pdf_obj* info, pdf_obj* key) {
    fz_context* ctx = budget.ctx();
    const char* text = nullptr;
    if (mupdf::attempt(ctx, [&] { text = pdf_dict_get_text_string(ctx, info, key); }) || !text ||
        budget.exhausted())
        return {};
    // Copied at once, since the text belongs to MuPDF and not to this function.
    QString read = QString::fromUtf8(text);
    if (!budget.take(static_cast<std::size_t>(read.size()) * sizeof(QChar)))
        return {};
    return read;
}

}  // namespace

DocumentInfo readDocumentInfo(PartBudget& budget, fz_document* doc) {
    fz_context* ctx = budget.ctx();
    pdf_obj* info = nullptr;
    const auto error = mupdf::attempt(ctx, [&] {
        if (pdf_document* pdf = pdf_document_from_fz_document(ctx, doc))
            info = pdf_dict_get(ctx, pdf_trailer(ctx, pdf), PDF_NAME(Info));
    });
    if (error || !info)
        return {};
    DocumentInfo read{entry(budget, info, PDF_NAME(Title)), entry(budget, info, PDF_NAME(Author)),
                      entry(budget, info, PDF_NAME(Subject)), entry(budget, info, PDF_NAME(Keywords))};
    // An entry comes back empty both when it is missing and when the budget ran out, so only the
    // budget can tell the two apart.
    if (budget.exhausted())
        return {};
    return read;
}

}  // namespace quillmote::Compressor
