#pragma once

// Keeps the process alive while the batch works behind a closed main window. Closing the
// window never stops or clears the batch: with the batch working, the process waits with the
// window hidden and quits once the batch ends; a batch that stops at a problem meanwhile is
// ended as "Cancel" would end it, since nobody is there to answer. With no batch working,
// closing the window quits at once.

#include "batch/Phase.h"

#include <QObject>

#include <functional>

namespace quillmote {

class Batch;

// What the shell does about the batch's phase while the main window is closed.
enum class HiddenWindowStep { KeepRunning, Quit, StopThenQuit };

HiddenWindowStep stepWithWindowClosed(const Phase& phase);

class SessionLifetime : public QObject {
    Q_OBJECT

public:
    SessionLifetime(Batch& batch, std::function<void()> quit, QObject* parent = nullptr);

    bool windowOpen() const { return windowOpen_; }

    void windowClosed();
    void windowShown();

private:
    void follow();

    Batch& batch_;
    std::function<void()> quit_;
    bool windowOpen_ = true;
    bool quitting_ = false;
};

}  // namespace quillmote
