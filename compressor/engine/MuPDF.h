#pragma once

// Owners for MuPDF objects, and the one way the engine calls into MuPDF.
//
// MuPDF reports errors by longjmp out of fz_try blocks. A longjmp must never cross a C++
// frame with destructors, so every MuPDF call runs inside `attempt`, whose body touches
// only plain pointers and values, and the failure becomes a C++ exception only after the
// fz_try block has been left.

#include "compressor/Compressor.h"

#include <QString>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>

namespace quillmote::Compressor::mupdf {

// A MuPDF context that counts what MuPDF holds through it. MuPDF's store counts only part
// of some items against its limit (a shading's sampled function, for one), so a context
// rendering page after page of a long document can hold far more than its store limit;
// the count is what tells when to let cached items go.
class Context {
public:
    struct Heap;  // the count, shared with MuPDF's allocation functions

    fz_context* get() const { return ctx_.get(); }
    explicit operator bool() const { return ctx_ != nullptr; }
    // Bytes MuPDF has allocated through this context and not freed.
    std::size_t heldBytes() const;
    // Allocations MuPDF has made through this context: a measure of the work it did (each
    // object parsed allocates), which can be counted where timing it could not be trusted.
    std::size_t allocations() const;

private:
    friend class Interruption;
    friend class Ceiling;
    struct ContextDrop {
        void operator()(fz_context* ctx) const { fz_drop_context(ctx); }
    };
    friend Context newContext();

    std::shared_ptr<Heap> heap_;  // declared first: outlives the context that allocates from it
    std::unique_ptr<fz_context, ContextDrop> ctx_;
};

// What each context may keep of decoded fonts, images and shadings, as MuPDF counts it. Up
// to eight contexts work at once (one per rendering thread), so together they keep what
// MuPDF's default lets a single context keep.
inline constexpr std::size_t storeLimit = FZ_STORE_DEFAULT / 8;

// A context with the document handlers registered and MuPDF's own error and warning
// printing silenced (damaged files would otherwise fill the terminal). Throws
// std::bad_alloc when MuPDF cannot allocate it.
Context newContext();

// The cookie handed to every MuPDF call that interprets or draws a page, aborted as soon as
// the run is stopped (from whichever thread stops it) or as soon as an allocation would
// make the context hold more than `limit` bytes, which is then refused: MuPDF tests it as
// it goes, so even a page that would never finish drawing, or would take all memory, ends
// soon after. A call aborted this way may return as if it had finished, or throw; either
// way `stopped()` and `overLimit()` tell what happened. One at a time per context, made on
// the thread that uses the context.
class Interruption {
public:
    Interruption(const Context& context, std::stop_token stop, std::size_t limit);
    ~Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    fz_cookie* cookie() { return &cookie_; }
    bool stopped() const { return stop_.stop_requested(); }
    const std::stop_token& stopToken() const { return stop_; }
    bool overLimit() const;
    // Aborts the cookie for a reason of the caller's own, which the caller keeps.
    void abort();

private:
    struct Abort {
        Interruption* self;
        void operator()() const;
    };

    std::shared_ptr<Context::Heap> heap_;
    fz_cookie cookie_{};
    std::stop_token stop_;
    std::stop_callback<Abort> onStop_;  // last: may abort the cookie as soon as it is made
};

// While one exists, the context may come to hold at most `more` bytes beyond what it held
// when it was made: an allocation that would pass that is refused (MuPDF then throws
// FZ_ERROR_MEMORY), without touching the page's cookie. For a part of the document that may
// be left out (its outline, a page's text), so that it cannot take what the rest needs. One
// at a time per context, on the thread that uses it.
class Ceiling {
public:
    Ceiling(const Context& context, std::size_t more);
    ~Ceiling();
    Ceiling(const Ceiling&) = delete;
    Ceiling& operator=(const Ceiling&) = delete;

    // An allocation was refused for passing it.
    bool reached() const;

private:
    std::shared_ptr<Context::Heap> heap_;
};

// What MuPDF threw.
struct Error {
    int code = FZ_ERROR_GENERIC;  // FZ_ERROR_MEMORY, FZ_ERROR_SYNTAX...
    std::string message;
};

// Runs `body`, which calls MuPDF, inside fz_try. Returns what MuPDF threw, if it did.
template <class Body>
std::optional<Error> attempt(fz_context* ctx, Body&& body) {
    int code = FZ_ERROR_NONE;
    const char* message = nullptr;
    fz_var(code);
    fz_var(message);
    fz_try(ctx) {
        body();
    }
    fz_catch(ctx) {
        code = fz_caught(ctx);
        message = fz_caught_message(ctx);
    }
    // Only now, outside the fz_try block, may anything with a destructor be made.
    if (code == FZ_ERROR_NONE)
        return std::nullopt;
    return Error{code, message ? message : ""};
}

// The engine's failure for an error MuPDF threw while `doing` something ("loading page 3"):
// out of memory, or a damaged document.
Failure failureOf(const Error& error, const QString& doing);

// Owns one reference to a MuPDF object of a context.
template <class T, void (*drop)(fz_context*, T*)>
class Owner {
public:
    Owner() = default;
    Owner(fz_context* ctx, T* object) : ctx_(ctx), object_(object) {}
    Owner(Owner&& other) noexcept
        : ctx_(std::exchange(other.ctx_, nullptr)), object_(std::exchange(other.object_, nullptr)) {}
    Owner& operator=(Owner&& other) noexcept {
        if (this != &other) {
            reset();
            ctx_ = std::exchange(other.ctx_, nullptr);
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    ~Owner() { reset(); }

    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    void reset() {
        if (object_)
            drop(ctx_, std::exchange(object_, nullptr));
    }

    fz_context* ctx_ = nullptr;
    T* object_ = nullptr;
};

using Document = Owner<fz_document, fz_drop_document>;

// MuPDF's map from page numbers to page objects (pdf_load_page_tree), held until this is
// dropped, which must happen before its document is. Not a reference to the document: it
// only pairs the load with its drop.
using PageTree = Owner<pdf_document, pdf_drop_page_tree>;
using Page = Owner<fz_page, fz_drop_page>;
using DisplayList = Owner<fz_display_list, fz_drop_display_list>;
using Object = Owner<pdf_obj, pdf_drop_obj>;
using Buffer = Owner<fz_buffer, fz_drop_buffer>;

// Text MuPDF allocated for the caller (a link's URI), given back with fz_free.
struct Freed {
    fz_context* ctx;
    void operator()(char* text) const { fz_free(ctx, text); }
};
using Text = std::unique_ptr<char, Freed>;

}  // namespace quillmote::Compressor::mupdf
