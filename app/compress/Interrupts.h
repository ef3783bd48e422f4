#pragma once

// Turns SIGINT into a Qt signal on the main thread, through a signalfd: the signal is
// blocked in every thread (blockInterrupts() must run before any thread starts) and read
// from the descriptor by the event loop, so no handler runs at an arbitrary point.

#include "core/FileHandle.h"

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace quillmote::compress {

// Blocks SIGINT for the calling thread and every thread it starts later.
void blockInterrupts();

class Interrupts : public QObject {
    Q_OBJECT

public:
    explicit Interrupts(QObject* parent = nullptr);

signals:
    void interrupted();

private:
    void readSignal();

    FileHandle descriptor_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace quillmote::compress
