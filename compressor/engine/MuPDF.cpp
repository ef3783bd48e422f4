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
    std::atomic<std::size_t> allocations{0};
};

namespace {

void ignoreMessage(void*, const char*) {}

std::atomic<std::size_t>& countOf(void* heap) {
    return static_cast<Context::Heap*>(heap)->bytes;
}

void abortCookie(int* abort) {
    // MuPDF reads the flag without synchronising; writing it atomically at least keeps this
    // side from tearing it.
    std::atomic_ref(*abort).store(1, std::memory_order_relaxed);
}

// The allocation goes ahead: the page ends soon after, and its memory goes with it.
void noteGrowth(void* heap) {
    auto& counted = *static_cast<Context::Heap*>(heap);
    if (counted.abort && !counted.overLimit &&
        counted.bytes.load(std::memory_order_relaxed) > counted.limit) {
        counted.overLimit = true;
        abortCookie(counted.abort);
    }
}

void* countedMalloc(void* heap, std::size_t size) {
    static_cast<Context::Heap*>(heap)->allocations.fetch_add(1, std::memory_order_relaxed);
    void* block = std::malloc(size);
    if (block) {
        countOf(heap).fetch_add(malloc_usable_size(block), std::memory_order_relaxed);
        noteGrowth(heap);
    }
    return block;
}

void* countedRealloc(void* heap, void* old, std::size_t size) {
    static_cast<Context::Heap*>(heap)->allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t before = old ? malloc_usable_size(old) : 0;
    void* block = std::realloc(old, size);
    if (block) {
        countOf(heap).fetch_add(malloc_usable_size(block), std::memory_order_relaxed);
        countOf(heap).fetch_sub(before, std::memory_order_relaxed);
        noteGrowth(heap);
    } else if (size == 0) {
        countOf(heap).fetch_sub(before, std::memory_order_relaxed);
    }
    return block;
}

void countedFree(void* heap, void* block) {
    if (!block)
        return;
    countOf(heap).fetch_sub(malloc_usable_size(block), std::memory_order_relaxed);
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
