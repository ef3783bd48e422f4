#include "compressor/process/EngineProcess.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

namespace quillmote::Compressor {

namespace {

Failure cannotStart(const QString& what, int error) {
    return {Failure::Kind::Internal, QStringLiteral("cannot start the engine: %1: %2")
                                         .arg(what, QString::fromLocal8Bit(std::strerror(error)))};
}

// Above the number the engine's socket takes, so that putting it in place never overwrites
// it.
FileHandle duplicateHigh(int fd) {
    FileHandle copy(::fcntl(fd, F_DUPFD_CLOEXEC, Protocol::socketDescriptor + 1));
    if (!copy.isOpen())
        throw cannotStart(QStringLiteral("cannot duplicate a descriptor"), errno);
    return copy;
}

// posix_spawn's attributes and file actions, destroyed with this object.
struct SpawnSetup {
    posix_spawnattr_t attributes{};
    posix_spawn_file_actions_t actions{};

    SpawnSetup() {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

// A process group of its own, so that the terminal's Ctrl-C reaches the program alone, which
// stops the engine itself; every signal at its default and none blocked, whatever the
// program blocks (it takes SIGINT, SIGTERM and SIGHUP through a signalfd).
void setAttributes(posix_spawnattr_t& attributes) {
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
}

// Standard input and output from /dev/null, standard error the program's (for what MuPDF and
// a crash have to say), then the socket, and nothing else.
void setDescriptors(posix_spawn_file_actions_t& actions, int socket) {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, socket, Protocol::socketDescriptor);
    posix_spawn_file_actions_addclosefrom_np(&actions, Protocol::socketDescriptor + 1);
}

// Starts the pool's engines on a thread that lasts as long as the program (see takeEngine).
class Starter {
public:
    Starter() : thread_([this] { serve(); }) {}
    Starter(const Starter&) = delete;
    Starter& operator=(const Starter&) = delete;
    ~Starter() {
        {
            const std::lock_guard lock(mutex_);
            quitting_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    std::unique_ptr<EngineProcess> start() {
        std::packaged_task<std::unique_ptr<EngineProcess>()> task(
            [] { return std::make_unique<EngineProcess>(); });
        auto started = task.get_future();
        {
            const std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_all();
        return started.get();
    }

private:
    void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return quitting_ || !tasks_.empty(); });
            if (tasks_.empty())
                return;
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<std::unique_ptr<EngineProcess>()>> tasks_;
    bool quitting_ = false;
    std::thread thread_;
};

// At most this many engines wait between files: one for the file being compressed and one
// for the copy being checked meanwhile.
constexpr std::size_t idleEngines = 2;

// Destroyed from the last member up: the threads that use engines end first.
struct Pool {
    Starter starter;
    std::mutex mutex;
    std::vector<std::unique_ptr<EngineProcess>> idle;
    QThreadPool threads;
};

Pool& pool() {
    static Pool instance;
    return instance;
}

}  // namespace

std::unique_ptr<EngineProcess> takeEngine() {
    Pool& engines = pool();
    const QString executable = engineExecutable();
    {
        const std::lock_guard lock(engines.mutex);
        std::erase_if(engines.idle, [](const auto& engine) { return engine->hasEnded(); });
        const auto idle = std::find_if(engines.idle.begin(), engines.idle.end(), [&](const auto& engine) {
            return engine->executable() == executable;
        });
        if (idle != engines.idle.end()) {
            std::unique_ptr<EngineProcess> engine = std::move(*idle);
            engines.idle.erase(idle);
            return engine;
        }
    }
    return engines.starter.start();
}

void keepEngine(std::unique_ptr<EngineProcess> engine) {
    Pool& engines = pool();
    if (engine->retiresAfterThisJob())
        return;
    const std::lock_guard lock(engines.mutex);
    if (engines.idle.size() < idleEngines)
        engines.idle.push_back(std::move(engine));
}

QThreadPool& engineThreads() {
    return pool().threads;
}

QString engineExecutable() {
    if (const char* given = std::getenv("QUILLMOTE_ENGINE"); given && *given)
        return QFile::decodeName(given);
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return QFile::decodeName((program.parent_path() / "../lib/quillmote/quillmote-engine").c_str());
}

EngineProcess::EngineProcess() : executable_(engineExecutable()) {
    std::array<int, 2> ends{};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0)
        throw cannotStart(QStringLiteral("cannot make its socket"), errno);
    socket_ = FileHandle(ends[0]);
    const FileHandle engineEnd(ends[1]);
    const FileHandle socketCopy = duplicateHigh(engineEnd.fd());

    SpawnSetup setup;
    setAttributes(setup.attributes);
    setDescriptors(setup.actions, socketCopy.fd());
    const QByteArray executable = QFile::encodeName(executable_);
    std::array<char*, 2> arguments{const_cast<char*>(executable.constData()), nullptr};
    pid_t pid = -1;
    if (const int error = posix_spawn(&pid, executable.constData(), &setup.actions, &setup.attributes,
                                      arguments.data(), environ))
        throw cannotStart(QFile::decodeName(executable), error);
    pid_ = pid;
    pidfd_ = FileHandle(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (!pidfd_.isOpen()) {
        const int error = errno;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        throw cannotStart(QStringLiteral("cannot watch it"), error);
    }
    // The socket is read between waits for a stop, never blocking on a half-sent frame.
    ::fcntl(socket_.fd(), F_SETFL, ::fcntl(socket_.fd(), F_GETFL) | O_NONBLOCK);
}

EngineProcess::~EngineProcess() {
    if (!ended_)
        end(std::chrono::milliseconds(0));
}

void EngineProcess::send(const Protocol::Frame& frame, const std::vector<int>& descriptors) const {
    QByteArray bytes = Protocol::encode(frame);
    static_cast<void>(Protocol::sendAll(socket_.fd(), bytes, descriptors));
    // A job's frame may hold a password.
    wipe(bytes);
}

bool EngineProcess::receive(QByteArray& buffer) const {
    std::vector<FileHandle> unexpected;
    return Protocol::receiveSome(socket_.fd(), buffer, unexpected);
}

bool EngineProcess::hasEnded() const {
    pollfd exited{pidfd_.fd(), POLLIN, 0};
    return ::poll(&exited, 1, 0) != 0;
}

void EngineProcess::kill() const {
    // Through the descriptor of this child alone: never a process that took its number.
    ::syscall(SYS_pidfd_send_signal, pidfd_.fd(), SIGKILL, nullptr, 0);
}

siginfo_t EngineProcess::end(std::chrono::milliseconds grace) {
    if (ended_)
        return *ended_;
    pollfd exited{pidfd_.fd(), POLLIN, 0};
    int ready = -1;
    do
        ready = ::poll(&exited, 1, static_cast<int>(grace.count()));
    while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        kill();
    siginfo_t info{};
    while (::waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd_.fd()), &info, WEXITED) != 0 &&
           errno == EINTR) {
    }
    ended_ = info;
    return info;
}

}  // namespace quillmote::Compressor
