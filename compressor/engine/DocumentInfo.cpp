/*
 * Copies four texts out of the Info dictionary the PDF's trailer names, each under its own
 * attempt, so that one unreadable entry leaves the others intact.
 */
#include "compressor/engine/DocumentInfo.h"

#include "compressor/engine/MuPDF.h"

namespace quillmote::Compressor {

namespace {

QString entry(fz_context* ctx, pdf_obj* info, pdf_obj* key) {
    const char* text = nullptr;
    if (mupdf::attempt(ctx, [&] { text = pdf_dict_get_text_string(ctx, info, key); }) || !text)
        return {};
    return QString::fromUtf8(text);
}

}  // namespace

DocumentInfo readDocumentInfo(fz_context* ctx, fz_document* doc) {
    pdf_obj* info = nullptr;
    const auto error = mupdf::attempt(ctx, [&] {
        // The pointer is null for a document that is not a PDF; info then stays null and the
        // result is empty.
        if (pdf_document* pdf = pdf_document_from_fz_document(ctx, doc))
            info = pdf_dict_get(ctx, pdf_trailer(ctx, pdf), PDF_NAME(Info));
    });
    if (error || !info)
        return {};
    return {entry(ctx, info, PDF_NAME(Title)), entry(ctx, info, PDF_NAME(Author)),
            entry(ctx, info, PDF_NAME(Subject)), entry(ctx, info, PDF_NAME(Keywords))};
}

}  // namespace quillmote::Compressor
