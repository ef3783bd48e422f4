#pragma once

#include "compressor/engine/PageEncoder.h"
#include "compressor/engine/SourceDocument.h"

#include <condition_variable>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <variant>
#include <vector>

namespace quillmote::Compressor {

// Renders the pages of one document on several threads, each with its own MuPDF context
// and its own opened copy of the document (MuPDF objects are never shared between
// threads). Pages are started in order and handed out in order. At most `threads` pages
// are between being started and being written, so at most that many pages' bands, JPEG
// coders and JPEGs are alive at once, however long the document is; each worker's MuPDF
// caches are bounded on their own (see SourceDocument).
class PageWorkers {
public:
    struct Job {
        std::shared_ptr<const SourceFile> file;  // every worker reads this one
        int pageCount = 0;
        Settings settings;
        JPEGOptions jpeg;
        std::size_t memoryPerPage = pageMemoryLimit;
        std::stop_token stop;  // tested before each page is started, and while it is drawn
    };

    // `opened` is the document already opened for classifying; the first worker uses it.
    PageWorkers(Job job, SourceDocument opened, int threads);
    PageWorkers(const PageWorkers&) = delete;
    PageWorkers& operator=(const PageWorkers&) = delete;
    // Starts no more pages and waits for the pages in progress.
    ~PageWorkers();

    // Waits for page `index` (0-based) and returns it, or throws what failed it. Pages must
    // be taken in order; after a failure no later page is started, so only pages up to the
    // failing one may be taken.
    RenderedPage take(int index);
    // Page `index` is in the output: one more page may be started.
    void written(int index);

private:
    using Result = std::variant<RenderedPage, std::exception_ptr>;

    void stop();
    void work(std::optional<SourceDocument> document);
    Result render(std::optional<SourceDocument>& document, int index) const;

    const Job job_;
    const int window_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int next_ = 0;     // the next page to start
    int written_ = 0;  // pages in the output
    bool stopping_ = false;
    std::map<int, Result> finished_;
    std::vector<std::jthread> threads_;  // last: joined before the state above goes
};

}  // namespace quillmote::Compressor
