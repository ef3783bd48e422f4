#include "compressor/engine/PageWorkers.h"

#include "core/Cancelled.h"

namespace quillmote::Compressor {

PageWorkers::PageWorkers(Job job, SourceDocument opened, int threads)
    : job_(std::move(job)), window_(threads) {
    threads_.reserve(static_cast<std::size_t>(threads));
    try {
        threads_.emplace_back(
            [this, document = std::optional(std::move(opened))]() mutable { work(std::move(document)); });
        for (int i = 1; i < threads; ++i)
            threads_.emplace_back([this] { work(std::nullopt); });
    } catch (...) {
        // The threads already running must not wait for pages forever when they are joined.
        stop();
        throw;
    }
}

PageWorkers::~PageWorkers() {
    stop();
}

void PageWorkers::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
}

RenderedPage PageWorkers::take(int index) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return finished_.contains(index); });
    auto node = finished_.extract(index);
    lock.unlock();
    if (const auto* failure = std::get_if<std::exception_ptr>(&node.mapped()))
        std::rethrow_exception(*failure);
    return std::get<RenderedPage>(std::move(node.mapped()));
}

void PageWorkers::written(int index) {
    {
        const std::lock_guard lock(mutex_);
        written_ = index + 1;
    }
    changed_.notify_all();
}

void PageWorkers::work(std::optional<SourceDocument> document) {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock,
                      [&] { return stopping_ || next_ >= job_.pageCount || next_ < written_ + window_; });
        if (stopping_ || next_ >= job_.pageCount)
            return;
        const int index = next_++;
        Result result;
        if (job_.stop.stop_requested()) {
            result = std::make_exception_ptr(Cancelled{});
        } else {
            lock.unlock();
            result = render(document, index);
            lock.lock();
        }
        // A failed page ends the work: no page after it is started.
        if (std::holds_alternative<std::exception_ptr>(result))
            stopping_ = true;
        finished_.emplace(index, std::move(result));
        changed_.notify_all();
    }
}

PageWorkers::Result PageWorkers::render(std::optional<SourceDocument>& document, int index) const {
    try {
        if (!document)
            document.emplace(SourceDocument::open(job_.file));
        return document->render(index, job_.settings, job_.jpeg, job_.stop, job_.memoryPerPage);
    } catch (...) {
        return std::current_exception();
    }
}

}  // namespace quillmote::Compressor
