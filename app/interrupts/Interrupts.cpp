/*
 * Blocks the interrupting signals and reads them from a descriptor that the event loop watches,
 * emitting interrupted() for each one read.
 */
#include "app/interrupts/Interrupts.h"

#include <sys/signalfd.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace quillmote {

namespace {

// Used for both blocking and watching: a signal watched but not blocked would still take its
// default action.
sigset_t interruptSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&set, signal);
    return set;
}

}  // namespace

void blockInterrupts() {
    const sigset_t set = interruptSet();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0)
        throw std::runtime_error("cannot block SIGINT, SIGTERM and SIGHUP");
}

Interrupts::Interrupts(QObject* parent) : QObject(parent) {
    const sigset_t set = interruptSet();
    // Non-blocking, so that the loop in readSignal() ends when no signal is left instead of
    // hanging the event loop.
    descriptor_ = FileHandle(::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK));
    if (!descriptor_.isOpen())
        throw std::runtime_error("cannot watch SIGINT, SIGTERM and SIGHUP");
    notifier_ = std::make_unique<QSocketNotifier>(descriptor_.fd(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &Interrupts::readSignal);
}

void Interrupts::readSignal() {
    signalfd_siginfo info{};
    while (::read(descriptor_.fd(), &info, sizeof info) == static_cast<ssize_t>(sizeof info))
        emit interrupted(static_cast<int>(info.ssi_signo));
}

}  // namespace quillmote
