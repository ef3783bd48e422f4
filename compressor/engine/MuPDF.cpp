#include "compressor/engine/MuPDF.h"

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace quillmote::Compressor::mupdf {

struct Context::Heap {
    // Relaxed is enough: the count is only read by the thread that renders with the context,
    // and a context moves between threads only through a join or a lock.
    std::atomic<std::size_t> bytes{0};
    // Set by the Interruption of the page being drawn. Only the thread drawing with the
    // context allocates through it, so these need no more than the context itself.
    std::size_t limit = SIZE_MAX;
    int* abort = nullptr;  // the page's cookie's flag, tripped past the limit
    bool overLimit = false;
    // Set by a Ceiling: what the context may hold while a part of the document (its
    // outline, a page's text) is read, and whether an allocation was refused for it.
    std::size_t ceiling = SIZE_MAX;
    bool ceilingReached = false;
    std::atomic<std::size_t> allocations{0};
};

namespace {

void ignoreMessage(void*, const char*) {}

void abortCookie(int* abort) {
    // MuPDF reads the flag without synchronising; writing it atomically at least keeps this
    // side from tearing it.
    std::atomic_ref(*abort).store(1, std::memory_order_relaxed);
}

bool passes(std::size_t held, std::size_t more, std::size_t limit) {
    return more > limit || held > limit - more;
}

// Whether `more` bytes on top of what the context holds would pass a ceiling or the limit
// of the page being drawn: the request is then refused before the system is asked for it,
// since a single one can be for gigabytes (a glyph of a Type 3 font with an absurd box).
// Past the page's limit its cookie is aborted as well, so that the page ends as too large;
// past a ceiling only the part being read fails. MuPDF, refused, first lets go of what its
// store holds and asks again; refused once more, it throws.
bool refuses(Context::Heap& heap, std::size_t more) {
    const std::size_t held = heap.bytes.load(std::memory_order_relaxed);
    if (passes(held, more, heap.ceiling)) {
        heap.ceilingReached = true;
        return true;
    }
    if (!heap.abort || !passes(held, more, heap.limit))
        return false;
    if (!heap.overLimit) {
        heap.overLimit = true;
        abortCookie(heap.abort);
    }
    return true;
}

void* countedMalloc(void* opaque, std::size_t size) {
    auto& heap = *static_cast<Context::Heap*>(opaque);
    heap.allocations.fetch_add(1, std::memory_order_relaxed);
    if (refuses(heap, size))
        return nullptr;
    void* block = std::malloc(size);
    if (block)
        heap.bytes.fetch_add(malloc_usable_size(block), std::memory_order_relaxed);
    return block;
}

void* countedRealloc(void* opaque, void* old, std::size_t size) {
    auto& heap = *static_cast<Context::Heap*>(opaque);
    heap.allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t before = old ? malloc_usable_size(old) : 0;
    if (size > before && refuses(heap, size - before))
        return nullptr;
    void* block = std::realloc(old, size);
    if (block) {
        heap.bytes.fetch_add(malloc_usable_size(block), std::memory_order_relaxed);
        heap.bytes.fetch_sub(before, std::memory_order_relaxed);
    } else if (size == 0) {
        heap.bytes.fetch_sub(before, std::memory_order_relaxed);
    }
    return block;
}

void countedFree(void* opaque, void* block) {
    if (!block)
        return;
    static_cast<Context::Heap*>(opaque)->bytes.fetch_sub(malloc_usable_size(block),
                                                         std::memory_order_relaxed);
    std::free(block);
}

}  // namespace

Failure failureOf(const Error& error, const QString& doing) {
    const auto kind = error.code == FZ_ERROR_MEMORY ? Failure::Kind::OutOfMemory : Failure::Kind::Damaged;
    return {kind, QStringLiteral("%1: %2").arg(doing, QString::fromStdString(error.message))};
}

std::size_t Context::heldBytes() const {
    return heap_->bytes.load(std::memory_order_relaxed);
}

Interruption::Interruption(const Context& context, std::stop_token stop, std::size_t limit)
    : heap_(context.heap_), stop_(stop), onStop_(std::move(stop), Abort{this}) {
    heap_->limit = limit;
    heap_->overLimit = false;
    heap_->abort = &cookie_.abort;
}

Interruption::~Interruption() {
    heap_->abort = nullptr;
    heap_->limit = SIZE_MAX;
}

bool Interruption::overLimit() const {
    return heap_->overLimit;
}

void Interruption::abort() {
    abortCookie(&cookie_.abort);
}

void Interruption::Abort::operator()() const {
    self->abort();
}

Ceiling::Ceiling(const Context& context, std::size_t more) : heap_(context.heap_) {
    const std::size_t held = heap_->bytes.load(std::memory_order_relaxed);
    heap_->ceiling = more > SIZE_MAX - held ? SIZE_MAX : held + more;
    heap_->ceilingReached = false;
}

Ceiling::~Ceiling() {
    heap_->ceiling = SIZE_MAX;
}

bool Ceiling::reached() const {
    return heap_->ceilingReached;
}

std::size_t Context::allocations() const {
    return heap_->allocations.load(std::memory_order_relaxed);
}

Context newContext() {
    Context context;
    context.heap_ = std::make_shared<Context::Heap>();
    // MuPDF keeps its own copy of the functions; only the count they point at must live on.
    const fz_alloc_context allocator{context.heap_.get(), countedMalloc, countedRealloc, countedFree};
    context.ctx_.reset(fz_new_context(&allocator, nullptr, storeLimit));
    fz_context* ctx = context.get();
    if (!ctx)
        throw std::bad_alloc();
    fz_set_error_callback(ctx, ignoreMessage, nullptr);
    fz_set_warning_callback(ctx, ignoreMessage, nullptr);
    if (attempt(ctx, [&] { fz_register_document_handlers(ctx); }))
        throw std::bad_alloc();
    return context;
}

}  // namespace quillmote::Compressor::mupdf
