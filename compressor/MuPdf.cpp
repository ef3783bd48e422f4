/*
 * Makes a MuPDF context that drops MuPDF's error and warning messages and has its document
 * handlers registered; failure to create it or to register them throws std::bad_alloc.
 */
#include "compressor/MuPdf.h"

#include <new>

namespace quillmote::Compressor::mupdf {

namespace {

void ignoreMessage(void*, const char*) {}

}  // namespace

Context newContext() {
    Context ctx(fz_new_context(nullptr, nullptr, storeLimit));
    if (!ctx)
        throw std::bad_alloc();
    fz_set_error_callback(ctx.get(), ignoreMessage, nullptr);
    fz_set_warning_callback(ctx.get(), ignoreMessage, nullptr);
    if (!attempt(ctx.get(), [&] { fz_register_document_handlers(ctx.get()); }))
        throw std::bad_alloc();
    return ctx;
}

}  // namespace quillmote::Compressor::mupdf
