// quillmote-engine: compresses one source, or counts its pages, for the program that
// started it, in a sandbox it enters before it reads a byte of the source. It is handed the
// source, the output and a socket as descriptors and speaks EngineProtocol over the socket.

#include "compressor/Compressor.h"
#include "compressor/engine/EngineOptions.h"
#include "compressor/engine/SourceDocument.h"
#include "compressor/engine/SourceFile.h"
#include "compressor/process/EngineProtocol.h"
#include "compressor/process/Sandbox.h"

#ifdef QUILLMOTE_ENGINE_PROBES
#include "compressor/process/EngineProbes.h"
#endif

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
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
    const QByteArray bytes = Protocol::encode(frame);
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(socketFd, bytes.constData() + sent,
                                 static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ::_exit(1);
        sent += n;
    }
}

// The next frame from the program, or none once it has closed its end.
std::optional<Protocol::Frame> receive(QByteArray& buffer) {
    for (;;) {
        if (auto frame = Protocol::takeFrame(buffer))
            return frame;
        char chunk[4096];
        const ssize_t n = ::read(socketFd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        buffer.append(chunk, n);
    }
}

// Anything the program sends after the settings asks for a stop, and so does its going away.
void watchForStop(QByteArray buffer, std::stop_source stop) {
    while (const auto frame = receive(buffer))
        if (frame->type == Protocol::Type::Stop)
            break;
    stop.request_stop();
}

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

std::int64_t run(std::string_view task, const Settings& settings, const std::stop_token& stop) {
    FileHandle source(Protocol::sourceDescriptor);
    FileHandle output(Protocol::outputDescriptor);
    if (task == "count-pages")
        return countPDFPages(*SourceFile::adopt(std::move(source)));
    return compressPages(
        SourceFile::adopt(std::move(source)), std::move(output), settings,
        [](const QByteArray& jpeg) {
            send({Protocol::Type::FirstPage, jpeg});
        },
        [](std::int64_t done, std::int64_t count) {
            send(Protocol::encodeProgress({done, count}));
        },
        stop, {});
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view task = argc == 2 ? argv[1] : "";
    if (task != "compress" && task != "count-pages") {
        std::fputs("quillmote-engine is started by Quillmote's programs, with descriptors of theirs\n",
                   stderr);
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
    Protocol::Frame outcome;
    try {
        QByteArray buffer;
        const auto settingsFrame = receive(buffer);
        if (!settingsFrame)
            ::_exit(1);
        const Settings settings = Protocol::decodeSettings(*settingsFrame);
#ifdef QUILLMOTE_ENGINE_PROBES
        probe(Protocol::sourceDescriptor);
#endif
        std::stop_source stop;
        std::thread(watchForStop, std::move(buffer), stop).detach();
        outcome = Protocol::encodeFinished({run(task, settings, stop.get_token())});
    } catch (...) {
        outcome = outcomeOf(std::current_exception());
    }
    send(outcome);
    // The stop's watcher still waits on the socket, and nothing needs tearing down.
    ::_exit(0);
}
