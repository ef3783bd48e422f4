// quillmote-engine: compresses sources, or counts their pages, one job after another for the
// program that started it, in a sandbox it enters before it reads a byte of any source. Each
// job comes over its socket with the descriptors it works on (see EngineProtocol.h).

#include "compressor/Compressor.h"
#include "compressor/engine/EngineOptions.h"
#include "compressor/engine/SourceDocument.h"
#include "compressor/engine/SourceFile.h"
#include "compressor/process/EngineProtocol.h"
#include "compressor/process/Sandbox.h"

#ifdef QUILLMOTE_ENGINE_PROBES
#include "compressor/process/EngineProbes.h"
#endif

#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <thread>

using namespace quillmote;
using namespace quillmote::Compressor;

namespace {

constexpr int socketFd = Protocol::socketDescriptor;

// Sends a frame whole; a program that no longer listens has nobody to report to.
void send(const Protocol::Frame& frame) {
    if (!Protocol::sendAll(socketFd, Protocol::encode(frame)))
        ::_exit(1);
}

struct ReceivedJob {
    Protocol::Job job;
    std::vector<FileHandle> descriptors;
    std::stop_source stop;
};

// Reads the socket on a thread of its own: jobs go to the queue, a stop to the job at hand,
// and the program's going away stops that job and ends the queue.
class Inbox {
public:
    Inbox() : reader_([this] { read(); }) { reader_.detach(); }

    // The next job, or none once the program has gone.
    std::optional<ReceivedJob> next() {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, [this] { return !jobs_.empty() || closed_; });
        if (jobs_.empty())
            return std::nullopt;
        ReceivedJob job = std::move(jobs_.front());
        jobs_.pop_front();
        return job;
    }

private:
    void read() {
        QByteArray buffer;
        std::vector<FileHandle> descriptors;
        bool open = true;
        while (open) {
            open = Protocol::receiveSome(socketFd, buffer, descriptors);
            try {
                while (auto frame = Protocol::takeFrame(buffer)) {
                    take(*frame, descriptors);
                    // A job's frame may hold a password, which the job now holds.
                    wipe(frame->payload);
                }
            } catch (const Failure&) {
                open = false;
            }
        }
        const std::lock_guard lock(mutex_);
        closed_ = true;
        stop_.request_stop();
        arrived_.notify_all();
    }

    void take(const Protocol::Frame& frame, std::vector<FileHandle>& descriptors) {
        const std::lock_guard lock(mutex_);
        if (frame.type == Protocol::Type::Stop) {
            stop_.request_stop();
            return;
        }
        ReceivedJob received{Protocol::decodeJob(frame), {}, {}};
        const auto count = static_cast<std::size_t>(Protocol::descriptorsOf(received.job.task));
        if (descriptors.size() < count)
            throw Failure{Failure::Kind::Internal, QStringLiteral("a job came without its descriptors")};
        for (std::size_t i = 0; i < count; ++i)
            received.descriptors.push_back(std::move(descriptors[i]));
        descriptors.erase(descriptors.begin(), descriptors.begin() + static_cast<std::ptrdiff_t>(count));
        // A stop is for the job sent last.
        stop_ = received.stop;
        jobs_.push_back(std::move(received));
        arrived_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<ReceivedJob> jobs_;
    std::stop_source stop_;
    bool closed_ = false;
    std::thread reader_;
};

Protocol::Frame outcomeOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const Failure& failure) {
        return Protocol::encodeFailure(failure);
    } catch (const FileError& fileError) {
        return Protocol::encodeFileError(fileError);
    } catch (const Cancelled&) {
        return {Protocol::Type::Cancelled, {}};
    } catch (const std::bad_alloc&) {
        return Protocol::encodeFailure(
            {Failure::Kind::OutOfMemory,
             QStringLiteral("it needs more than the engine's %1 MB of memory").arg(engineMemoryLimit >> 20)});
    } catch (const std::exception& other) {
        return Protocol::encodeFailure({Failure::Kind::Internal, QString::fromLocal8Bit(other.what())});
    }
}

Made run(ReceivedJob& received) {
#ifdef QUILLMOTE_ENGINE_PROBES
    probe(received.descriptors[0].fd());
#endif
    auto source = SourceFile::adopt(std::move(received.descriptors[0]), std::move(received.job.password));
    if (received.job.task == Protocol::Task::CountPages)
        return Made{.pageCount = countPDFPages(*source), .mixedNote = {}};
    return compressPages(
        std::move(source), std::move(received.descriptors[1]), received.job.settings,
        [](const QByteArray& jpeg) {
            send({Protocol::Type::FirstPage, jpeg});
        },
        [](std::int64_t done, std::int64_t count) {
            send(Protocol::encodeProgress({done, count}));
        },
        received.stop.get_token(), {});
}

}  // namespace

int main(int argc, char**) {
    if (argc != 1 || ::fcntl(socketFd, F_GETFD) < 0) {
        std::fputs("quillmote-engine is started by Quillmote's programs, with a socket of theirs\n", stderr);
        return 2;
    }
    try {
        enterSandbox();
    } catch (const std::exception& error) {
        send(Protocol::encodeFailure(
            {Failure::Kind::Internal,
             QStringLiteral("the engine's sandbox: %1").arg(QString::fromLocal8Bit(error.what()))}));
        ::_exit(1);
    }
    Inbox inbox;
    while (auto received = inbox.next()) {
        Protocol::Frame outcome;
        try {
            outcome = Protocol::encodeFinished(run(*received));
        } catch (...) {
            outcome = outcomeOf(std::current_exception());
        }
        send(outcome);
    }
    // The reader has seen the socket close, and nothing needs tearing down.
    ::_exit(0);
}
