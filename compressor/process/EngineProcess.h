#pragma once

// The engine in a process of its own: started with one end of a socket as its only
// descriptor, in a process group of its own, and never outliving this object. It takes one
// job after another; idle ones wait in a pool between files (see takeEngine).

#include "compressor/process/EngineProtocol.h"
#include "core/FileHandle.h"

#include <QThreadPool>

#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <optional>

namespace quillmote::Compressor {

class EngineProcess {
public:
    // Starts the engine; throws Failure Internal when it cannot be started.
    EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;
    // Kills the engine if it still runs, and reaps it.
    ~EngineProcess();

    // Sends a frame, with descriptors alongside; one the engine no longer reads is dropped,
    // as its end tells why.
    void send(const Protocol::Frame& frame, const std::vector<int>& descriptors = {}) const;

    int socket() const { return socket_.fd(); }
    const QString& executable() const { return executable_; }
    // Counts a job done, and tells whether the engine has done as many as one may.
    bool retiresAfterThisJob() { return ++jobs_ >= maxJobs; }
    int processId() const { return pid_; }

    // Reads what has arrived onto `buffer`; false once the engine has closed its end.
    bool receive(QByteArray& buffer) const;
    // Whether the engine has ended (been killed, say) while it waited for a job.
    bool hasEnded() const;

    // Waits up to `grace` for the engine to end, then kills it; returns how it ended.
    siginfo_t end(std::chrono::milliseconds grace);

private:
    void kill() const;

    // What a file leaves behind in an engine (MuPDF keeps a little of every document) adds
    // up over files: an engine makes way for a new one after this many, a few milliseconds
    // of starting a program for every so many files.
    static constexpr int maxJobs = 64;

    QString executable_;
    int jobs_ = 0;
    FileHandle socket_;
    FileHandle pidfd_;
    int pid_ = -1;
    std::optional<siginfo_t> ended_;
};

// An idle engine from the pool, or a new one. New ones are started by a thread of the pool's
// own, which lasts as long as the program: an engine ends with the thread that started it.
std::unique_ptr<EngineProcess> takeEngine();
// Puts an engine that finished its job back into the pool, for the next file.
void keepEngine(std::unique_ptr<EngineProcess> engine);

// The threads compress() runs compressHere on: they end (at exit) before the pool's engines
// and the thread that starts them.
QThreadPool& engineThreads();

// Where the engine's executable is: $QUILLMOTE_ENGINE when set (tests, a build tree's own
// programs use the default), else lib/quillmote/quillmote-engine beside the program's bin/.
QString engineExecutable();

}  // namespace quillmote::Compressor
