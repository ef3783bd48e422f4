#pragma once

// Turns SIGINT, SIGTERM and SIGHUP into a Qt signal on the main thread, through a signalfd:
// the signals are blocked in every thread (blockInterrupts() must run before any thread
// starts) and read from the descriptor by the event loop, so no handler runs at an arbitrary
// point, and the file in hand can wind down and take its temporary file with it.

#include "core/FileHandle.h"

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace quillmote {

// Blocks the interrupting signals for the calling thread and every thread it starts later.
void blockInterrupts();

class Interrupts : public QObject {
    Q_OBJECT

public:
    explicit Interrupts(QObject* parent = nullptr);

signals:
    // `signal` is the number of the signal received: SIGINT, SIGTERM or SIGHUP.
    void interrupted(int signal);

private:
    void readSignal();

    FileHandle descriptor_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace quillmote
