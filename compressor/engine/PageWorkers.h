#pragma once

#include "compressor/engine/PageEncoder.h"
#include "compressor/engine/SourceDocument.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <variant>
#include <vector>

namespace quillmote::Compressor {

// What the finished pages waiting to be written may hold before the workers stop starting
// pages: their JPEGs (about 150 KB for a page of text at 144 dpi, a few MB for the largest
// pages), not their bitmaps, which are gone once a page is encoded.
inline constexpr std::size_t waitingPageBytes = std::size_t{24} << 20;

// Pages that need not be drawn at all, learnt while the first pages are being drawn: a page
// started before it is named here is drawn all the same.
class UndrawnPages {
public:
    void set(std::vector<bool> pages) {
        const std::lock_guard lock(mutex_);
        pages_ = std::move(pages);
    }
    bool contains(int index) const {
        const std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(index) < pages_.size() && pages_[static_cast<std::size_t>(index)];
    }

private:
    mutable std::mutex mutex_;
    std::vector<bool> pages_;
};

// Renders the pages of one document on several threads, each with its own MuPDF context
// and its own opened copy of the document (MuPDF objects are never shared between
// threads). Pages are started in order and handed out in order.
//
// A worker starts the next page while the finished pages waiting to be taken hold fewer
// than `waitingPageBytes`, however many pages that is. A page that takes long therefore
// holds up the writing of the pages after it, but not the other workers: they go on with
// later pages until that much is waiting. Memory is bounded however long the document is:
// at most `threads` pages are being drawn at once, each with its band, JPEG coder and
// MuPDF context (whose caches are bounded on their own, see SourceDocument), and the
// waiting pages hold less than `waitingPageBytes` plus one page per worker (the page it
// started just below the bound).
class PageWorkers {
public:
    struct Job {
        std::shared_ptr<const SourceFile> file;  // every worker reads this one
        int pageCount = 0;
        Settings settings;
        JPEGOptions jpeg;
        std::size_t memoryPerPage = pageMemoryLimit;
        std::stop_token stop;  // tested before each page is started, and while it is drawn
        // Called on the worker as soon as page `index` (0-based) is rendered or has failed,
        // before it is handed over: the engine's tests hold a page back with it and see the
        // order in which pages finish.
        std::function<void(int index)> pageFinished;
        // Pages handed out without a picture (an empty JPEG), when set.
        std::shared_ptr<const UndrawnPages> undrawn;
    };

    using Clock = std::chrono::steady_clock;

    // `opened` is the document already opened for classifying; the first worker uses it.
    PageWorkers(Job job, SourceDocument opened, int threads);
    PageWorkers(const PageWorkers&) = delete;
    PageWorkers& operator=(const PageWorkers&) = delete;
    // Starts no more pages and waits for the pages in progress.
    ~PageWorkers();

    // Waits for page `index` (0-based) and returns it, or throws what failed it; when
    // `until` comes first, returns nothing. Pages must be taken in order; after a failure no
    // later page is started, so only pages up to the failing one may be taken.
    std::optional<RenderedPage> take(int index, std::optional<Clock::time_point> until = std::nullopt);

private:
    using Result = std::variant<RenderedPage, std::exception_ptr>;

    void stop();
    void work(std::optional<SourceDocument> document);
    Result render(std::optional<SourceDocument>& document, int index) const;

    const Job job_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int next_ = 0;  // the next page to start
    bool stopping_ = false;
    std::map<int, Result> finished_;
    std::size_t waitingBytes_ = 0;       // held by the pages in finished_
    std::vector<std::jthread> threads_;  // last: joined before the state above goes
};

}  // namespace quillmote::Compressor
