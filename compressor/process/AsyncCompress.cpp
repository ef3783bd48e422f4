#include "compressor/Compressor.h"

#include "compressor/process/EngineProcess.h"
#include "compressor/process/MainThreadRelay.h"

#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace quillmote::Compressor {

namespace {

// Finishes the future when the last reference goes. The worker's final call to the
// context's thread holds one: when it runs there, every earlier callback has already run;
// when the context is gone and the call is dropped, the future still finishes.
struct Completion {
    QPromise<Outcome> promise;
    Outcome outcome;

    Completion() { promise.start(); }
    Completion(const Completion&) = delete;
    Completion& operator=(const Completion&) = delete;
    ~Completion() {
        promise.addResult(outcome);
        promise.finish();
    }
};

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// Everything one run needs on the worker, shared so that the pool's task can be copied.
struct Run {
    Source source;
    FileHandle output;
    Settings settings;
    FirstPageJPEG firstPageJPEG;
    Progress progress;
    std::stop_token callerStop;
    std::stop_source stop;  // the caller's token, or the context going away
    std::unique_ptr<MainThreadRelay, DeleteLater> relay;
    std::shared_ptr<Completion> completion;

    void post(std::function<void()> call) const { emit relay->posted(std::move(call)); }

    void operator()() {
        const std::stop_callback forward(callerStop, [this] { stop.request_stop(); });
        try {
            completion->outcome.made = compressHere(
                source, std::move(output), settings,
                [this](const QByteArray& jpeg) {
                    if (firstPageJPEG)
                        post([call = firstPageJPEG, jpeg] { call(jpeg); });
                },
                [this](std::int64_t done, std::int64_t count) {
                    if (progress)
                        post([call = progress, done, count] { call(done, count); });
                },
                stop.get_token());
        } catch (...) {
            completion->outcome.error = std::current_exception();
        }
        post([last = std::move(completion)] {});
    }
};

}  // namespace

QFuture<Outcome> compress(const Source& source, FileHandle output, const Settings& settings,
                          FirstPageJPEG firstPageJPEG, Progress progress, std::stop_token stop,
                          QObject* context) {
    auto completion = std::make_shared<Completion>();
    QFuture<Outcome> future = completion->promise.future();
    auto run = std::make_shared<Run>(Run{
        source, std::move(output), settings, std::move(firstPageJPEG), std::move(progress), std::move(stop),
        std::stop_source{}, std::unique_ptr<MainThreadRelay, DeleteLater>(new MainThreadRelay(context)),
        std::move(completion)});
    // Nobody is left to receive the results once the context is gone (at quit, say), so
    // the run stops, even in the middle of a page, instead of keeping the pool busy to the last one.
    QObject::connect(
        context, &QObject::destroyed, run->relay.get(),
        [stopSource = run->stop]() mutable { stopSource.request_stop(); }, Qt::DirectConnection);
    engineThreads().start([run] { (*run)(); });
    return future;
}

}  // namespace quillmote::Compressor
