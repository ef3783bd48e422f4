#pragma once

// One run of the engine in a process of its own: started with the source, the output and
// one end of a socket as its only descriptors, in a process group of its own, and never
// outliving this object.

#include "compressor/process/EngineProtocol.h"
#include "core/FileHandle.h"

#include <sys/wait.h>

#include <chrono>
#include <optional>

namespace quillmote::Compressor {

enum class EngineTask { Compress, CountPages };

class EngineProcess {
public:
    // Starts the engine; throws Failure Internal when it cannot be started. `output` is
    // left open for the caller to close.
    EngineProcess(EngineTask task, const FileHandle& source, const FileHandle& output);
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;
    // Kills the engine if it still runs, and reaps it.
    ~EngineProcess();

    // Sends a frame; one the engine no longer reads is dropped, as its end tells why.
    void send(const Protocol::Frame& frame) const;

    int socket() const { return socket_.fd(); }
    int processId() const { return pid_; }

    // Reads what has arrived onto `buffer`; false once the engine has closed its end.
    bool receive(QByteArray& buffer) const;

    // Waits up to `grace` for the engine to end, then kills it; returns how it ended.
    siginfo_t end(std::chrono::milliseconds grace);

private:
    void kill() const;

    FileHandle socket_;
    FileHandle pidfd_;
    int pid_ = -1;
    std::optional<siginfo_t> ended_;
};

// Where the engine's executable is: $QUILLMOTE_ENGINE when set (tests, a build tree's own
// programs use the default), else lib/quillmote/quillmote-engine beside the program's bin/.
QString engineExecutable();

}  // namespace quillmote::Compressor
