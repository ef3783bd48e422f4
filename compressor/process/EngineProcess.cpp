#include "compressor/process/EngineProcess.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace quillmote::Compressor {

namespace {

Failure cannotStart(const QString& what, int error) {
    return {Failure::Kind::Internal, QStringLiteral("cannot start the engine: %1: %2")
                                         .arg(what, QString::fromLocal8Bit(std::strerror(error)))};
}

// Above the numbers the engine's descriptors take, so that putting one in place never
// overwrites another that is still to be placed.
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
// a crash have to say), then the three descriptors the engine works on, and nothing else.
void setDescriptors(posix_spawn_file_actions_t& actions, const std::array<int, 3>& given) {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, given[0], Protocol::sourceDescriptor);
    posix_spawn_file_actions_adddup2(&actions, given[1], Protocol::outputDescriptor);
    posix_spawn_file_actions_adddup2(&actions, given[2], Protocol::socketDescriptor);
    posix_spawn_file_actions_addclosefrom_np(&actions, Protocol::socketDescriptor + 1);
}

}  // namespace

QString engineExecutable() {
    if (const char* given = std::getenv("QUILLMOTE_ENGINE"); given && *given)
        return QFile::decodeName(given);
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return QFile::decodeName((program.parent_path() / "../lib/quillmote/quillmote-engine").c_str());
}

EngineProcess::EngineProcess(EngineTask task, const FileHandle& source, const FileHandle& output) {
    std::array<int, 2> ends{};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0)
        throw cannotStart(QStringLiteral("cannot make its socket"), errno);
    socket_ = FileHandle(ends[0]);
    const FileHandle engineEnd(ends[1]);
    const FileHandle nothing(::open("/dev/null", O_RDWR | O_CLOEXEC));
    const FileHandle sourceCopy = duplicateHigh(source.fd());
    const FileHandle outputCopy = duplicateHigh(output.isOpen() ? output.fd() : nothing.fd());
    const FileHandle socketCopy = duplicateHigh(engineEnd.fd());

    SpawnSetup setup;
    setAttributes(setup.attributes);
    setDescriptors(setup.actions, {sourceCopy.fd(), outputCopy.fd(), socketCopy.fd()});
    const QByteArray executable = QFile::encodeName(engineExecutable());
    const char* taskName = task == EngineTask::Compress ? "compress" : "count-pages";
    std::array<char*, 3> arguments{const_cast<char*>(executable.constData()), const_cast<char*>(taskName),
                                   nullptr};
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

void EngineProcess::send(const Protocol::Frame& frame) const {
    const QByteArray bytes = Protocol::encode(frame);
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        pollfd writable{socket_.fd(), POLLOUT, 0};
        if (::poll(&writable, 1, -1) < 0 && errno != EINTR)
            return;
        const ssize_t n = ::send(socket_.fd(), bytes.constData() + sent,
                                 static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return;
        if (n > 0)
            sent += n;
    }
}

bool EngineProcess::receive(QByteArray& buffer) const {
    std::array<char, 65536> chunk{};
    for (;;) {
        const ssize_t n = ::recv(socket_.fd(), chunk.data(), chunk.size(), 0);
        if (n > 0) {
            buffer.append(chunk.data(), n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A reset connection is an engine that ended without reading what it was sent.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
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
