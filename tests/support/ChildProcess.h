#pragma once

// Signals for the programs a test starts. QProcess::processId() is 0 for a program that
// never started or has already ended, and kill(0, ...) signals this test's whole process
// group, ctest and the terminal's job with it: a signal goes only to a child that runs.

#include <QProcess>
#include <QtGlobal>

#include <signal.h>
#include <sys/types.h>

// Sends `signal` to the program `process` runs and tells whether it was sent. Sends nothing,
// and says why, unless that program is running under a process id of its own.
[[nodiscard]] inline bool signalChild(QProcess& process, int signal) {
    const qint64 child = process.processId();
    if (process.state() != QProcess::Running || child <= 0) {
        qWarning("not sending signal %d to %s: it is not a running child (state %d, process id %lld)", signal,
                 qPrintable(process.program()), static_cast<int>(process.state()),
                 static_cast<long long>(child));
        return false;
    }
    return ::kill(static_cast<pid_t>(child), signal) == 0;
}
