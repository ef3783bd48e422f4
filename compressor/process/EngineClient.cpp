// compressHere and countPages through the engine's own process: the file is opened here and
// handed over, and whatever happens to the engine (a crash, a signal, the end of its
// memory) becomes a Failure of this file.

#include "compressor/Compressor.h"
#include "compressor/ContentType.h"
#include "compressor/process/EngineProcess.h"
#include "compressor/process/EngineProtocol.h"

#include <QFile>

#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <variant>

namespace quillmote::Compressor {

namespace {

using Clock = std::chrono::steady_clock;

// How long a stopped engine has to end by itself before it is killed: a page in drawing
// stops within a few milliseconds, while the opening of a document never looks at a stop.
constexpr std::chrono::milliseconds stopGrace{400};
// How long an engine that closed its socket has to end.
constexpr std::chrono::milliseconds exitGrace{2000};

Failure damaged(const QString& reason) {
    return {Failure::Kind::Damaged, reason};
}

QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString signalName(int signal) {
    const char* abbreviation = sigabbrev_np(signal);
    if (!abbreviation)
        return QStringLiteral("signal %1").arg(signal);
    return QStringLiteral("SIG%1 (%2)").arg(QLatin1String(abbreviation), QLatin1String(sigdescr_np(signal)));
}

// What an engine that ended without an outcome did, in words naming the signal or status.
Failure endedWithoutOutcome(const siginfo_t& ended) {
    if (ended.si_code == CLD_KILLED || ended.si_code == CLD_DUMPED) {
        if (ended.si_status == SIGSYS)
            return damaged(
                QStringLiteral("the engine reading it tried what its sandbox refuses and was ended by %1")
                    .arg(signalName(ended.si_status)));
        return damaged(
            QStringLiteral("the engine reading it was ended by %1").arg(signalName(ended.si_status)));
    }
    return damaged(
        QStringLiteral("the engine reading it ended with status %1 before it was done").arg(ended.si_status));
}

// Sets an eventfd when the stop is requested, so that one poll waits for the engine and the
// stop together.
class StopEvent {
public:
    explicit StopEvent(const std::stop_token& stop)
        : event_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), callback_(stop, [this] { signal(); }) {
        if (!event_.isOpen())
            throw Failure{Failure::Kind::Internal,
                          QStringLiteral("cannot watch for a stop: ") + errnoText(errno)};
    }
    int fd() const { return event_.fd(); }

private:
    void signal() const {
        const std::uint64_t one = 1;
        static_cast<void>(::write(event_.fd(), &one, sizeof one));
    }

    FileHandle event_;
    std::stop_callback<std::function<void()>> callback_;
};

using Result = std::variant<Protocol::Finished, Failure, FileError, Cancelled>;

struct Callbacks {
    FirstPageJPEG firstPageJPEG;
    Progress progress;
};

// Hands each whole frame in `buffer` on; returns the outcome once one has come.
std::optional<Result> deliver(QByteArray& buffer, const Callbacks& callbacks) {
    std::optional<Result> result;
    while (const auto frame = Protocol::takeFrame(buffer)) {
        std::visit(
            [&](auto&& message) {
                using M = std::decay_t<decltype(message)>;
                if constexpr (std::is_same_v<M, QByteArray>) {
                    if (callbacks.firstPageJPEG)
                        callbacks.firstPageJPEG(message);
                } else if constexpr (std::is_same_v<M, Protocol::Progress>) {
                    if (callbacks.progress)
                        callbacks.progress(message.done, message.pageCount);
                } else {
                    result = std::move(message);
                }
            },
            Protocol::decodeMessage(*frame));
    }
    return result;
}

int pollTimeout(const std::optional<Clock::time_point>& deadline) {
    if (!deadline)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
    return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
}

// Whether an engine that ended its job so is fit for the next file: one that finished it, or
// that found the file locked, not a PDF, unreadable or with a page past its bounds, all of
// which it tells before it holds much of the file. One that ran out of memory, contradicted
// itself or failed to write is replaced, as is one that was given a password.
bool staysFit(const Result& result, const Protocol::Job& job) {
    // One that was given a password ends with the job, and with it whatever copies of the
    // password MuPDF and the socket's buffers left in its memory.
    if (!job.password.isEmpty())
        return false;
    if (std::holds_alternative<Protocol::Finished>(result))
        return true;
    const auto* failure = std::get_if<Failure>(&result);
    return failure && failure->kind != Failure::Kind::OutOfMemory && failure->kind != Failure::Kind::Internal;
}

// Has an engine do the job and returns its outcome; throws Cancelled when it was stopped
// first, Failure when it ended without saying how it went. An engine fit for more (see
// staysFit) goes on to the next file: after anything else it is ended, and the next file
// gets a new one.
Result converse(const Protocol::Job& job, const std::vector<int>& descriptors, const Callbacks& callbacks,
                const std::stop_token& stop) {
    if (stop.stop_requested())
        throw Cancelled{};
    std::unique_ptr<EngineProcess> engine = takeEngine();
    Protocol::Frame frame = Protocol::encodeJob(job);
    engine->send(frame, descriptors);
    wipe(frame.payload);
    const StopEvent stopEvent(stop);
    QByteArray buffer;
    std::optional<Result> result;
    std::optional<Clock::time_point> killAt;
    bool open = true;
    while (open && !result) {
        std::array<pollfd, 2> watched{{{engine->socket(), POLLIN, 0}, {stopEvent.fd(), POLLIN, 0}}};
        if (::poll(watched.data(), killAt ? 1 : 2, pollTimeout(killAt)) < 0 && errno != EINTR)
            throw Failure{Failure::Kind::Internal,
                          QStringLiteral("cannot wait for the engine: ") + errnoText(errno)};
        if (!killAt && stop.stop_requested()) {
            engine->send({Protocol::Type::Stop, {}});
            killAt = Clock::now() + stopGrace;
        }
        open = engine->receive(buffer);
        result = deliver(buffer, callbacks);
        if (!result && killAt && Clock::now() >= *killAt)
            break;
    }
    if (result && !killAt && buffer.isEmpty() && staysFit(*result, job)) {
        keepEngine(std::move(engine));
        return *result;
    }
    // One with an outcome waits for a job that will not come.
    const siginfo_t ended = engine->end(result || killAt ? std::chrono::milliseconds(0) : exitGrace);
    if (result)
        return *result;
    if (killAt)
        return Cancelled{};
    throw endedWithoutOutcome(ended);
}

Made madeOf(const Result& result) {
    return std::visit(
        [](const auto& outcome) -> Made {
            using O = std::decay_t<decltype(outcome)>;
            if constexpr (std::is_same_v<O, Protocol::Finished>)
                return outcome;
            else
                throw outcome;
        },
        result);
}

FileHandle openSource(const QString& path) {
    try {
        return FileHandle::openForReading(path);
    } catch (const FileError& error) {
        throw damaged(QStringLiteral("cannot open the document: cannot open %1: %2")
                          .arg(path, errnoText(error.errnoValue)));
    }
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

struct stat statOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw damaged(QStringLiteral("cannot open the document: ") + errnoText(errno));
    return info;
}

// The engine sees the open file alone; whether the path still names that file, unchanged,
// is looked at here.
bool pathChanged(const QString& path, const struct stat& opened) {
    struct stat named {};
    return ::stat(QFile::encodeName(path).constData(), &named) != 0 || !sameFile(named, opened);
}

}  // namespace

Made compressHere(const Source& source, FileHandle output, const Settings& settings,
                  const FirstPageJPEG& firstPageJPEG, const Progress& progress, std::stop_token stop) {
    // Owned here so that it is closed before this returns or throws, whatever happens.
    const FileHandle file = std::move(output);
    if (const auto type = otherContentType(source.path))
        throw Failure{Failure::Kind::NotPDF, QStringLiteral("the file's content type is %1").arg(*type)};
    const FileHandle sourceFile = openSource(source.path);
    const struct stat opened = statOf(sourceFile.fd());
    const Result result = converse({Protocol::Task::Compress, settings, source.password},
                                   {sourceFile.fd(), file.fd()}, {firstPageJPEG, progress}, stop);
    const Made made = madeOf(result);
    if (pathChanged(source.path, opened))
        throw damaged(QStringLiteral("the source changed while it was read"));
    return made;
}

std::int64_t countPages(const QString& path) {
    const FileHandle source = openSource(path);
    return madeOf(converse({Protocol::Task::CountPages, {}, {}}, {source.fd()}, {}, {})).pageCount;
}

}  // namespace quillmote::Compressor
