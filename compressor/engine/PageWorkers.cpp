/*
 * Each worker loops in work(): it claims the next page number under the mutex, renders with the
 * mutex released, then files a page or an exception in finished_ under that number, where take()
 * waits for it. One condition variable serves both sides, so changes are announced to all waiters
 * and each rechecks its own condition. waitingBytes_ rises as a page is filed and falls as it is
 * taken, which paces the workers.
 */
#include "compressor/engine/PageWorkers.h"

#include "core/Cancelled.h"

#include <new>

namespace quillmote::Compressor {

namespace {

// What a finished page keeps alive until it is written.
std::size_t heldBytes(const RenderedPage& page) {
    return static_cast<std::size_t>(page.image.jpeg.size());
}

}  // namespace

PageWorkers::PageWorkers(Job job, SourceDocument opened, int threads) : job_(std::move(job)) {
    threads_.reserve(static_cast<std::size_t>(threads));
    try {
        threads_.emplace_back(
            [this, document = std::optional(std::move(opened))]() mutable { work(std::move(document)); });
        for (int i = 1; i < threads; ++i)
            threads_.emplace_back([this] { work(std::nullopt); });
    } catch (...) {
        // The threads already running must not wait for pages forever when they are joined.
        stop();
        // A constructor that throws never gets its destructor run; only the members are destroyed,
        // which joins the threads.
        throw;
    }
}

PageWorkers::~PageWorkers() {
    // The join that follows would not end the loops by itself: work() takes no stop token and
    // watches stopping_.
    stop();
}

void PageWorkers::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
}

std::optional<RenderedPage> PageWorkers::take(int index, std::optional<Clock::time_point> until) {
    std::unique_lock lock(mutex_);
    const auto ready = [&] { return finished_.contains(index); };
    if (!until)
        changed_.wait(lock, ready);
    else if (!changed_.wait_until(lock, *until, ready))
        return std::nullopt;
    auto node = finished_.extract(index);
    if (const auto* page = std::get_if<RenderedPage>(&node.mapped()))
        waitingBytes_ -= heldBytes(*page);
    lock.unlock();
    // There is room for another page now.
    changed_.notify_all();
    if (const auto* failure = std::get_if<std::exception_ptr>(&node.mapped()))
        std::rethrow_exception(*failure);
    return std::get<RenderedPage>(std::move(node.mapped()));
}

void PageWorkers::work(std::optional<SourceDocument> document) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // This cannot block the page take() wants next: pages are claimed in order, so whatever
        // fills the limit comes before next_ and can be taken.
        changed_.wait(
            lock, [&] { return stopping_ || next_ >= job_.pageCount || waitingBytes_ < waitingPageBytes; });
        if (stopping_ || next_ >= job_.pageCount)
            return;
        const int index = next_++;
        Result result;
        if (job_.stop.stop_requested()) {
            // Filed like a failure, so that a take() of this page throws instead of waiting
            // forever.
            result = std::make_exception_ptr(Cancelled{});
        } else {
            lock.unlock();
            result = render(document, index);
            if (job_.pageFinished)
                job_.pageFinished(index);
            lock.lock();
        }
        if (const auto* page = std::get_if<RenderedPage>(&result))
            waitingBytes_ += heldBytes(*page);
        else
            // A failed page ends the work: no page after it is started.
            stopping_ = true;
        // Pages before a failed one were claimed earlier and still get filed, so take() reaches
        // the failure in order.
        finished_.emplace(index, std::move(result));
        changed_.notify_all();
    }
}

PageWorkers::Result PageWorkers::render(std::optional<SourceDocument>& document, int index) const {
    if (job_.undrawn && job_.undrawn->contains(index))
        return RenderedPage{};
    try {
        // Opened inside the try: an exception leaving the thread would end the program.
        if (!document)
            document.emplace(SourceDocument::open(job_.file));
        return document->render(index, job_.settings, job_.jpeg, job_.stop, job_.memoryPerPage);
    } catch (const std::bad_alloc&) {
        return std::make_exception_ptr(Failure{
            Failure::Kind::OutOfMemory, QStringLiteral("no memory left to render page %1").arg(index + 1)});
    } catch (...) {
        return std::current_exception();
    }
}

}  // namespace quillmote::Compressor
