#pragma once

// Keeps the process alive while the batch works behind a closed main window. Closing the
// window never stops or clears the batch: with the batch working, the process waits with the
// window hidden and quits once the batch ends. A batch that stops at a problem meanwhile, or
// fails to save a copy, brings the window back with it and waits there, since only the user
// can decide how to go on and the files left would otherwise never be compressed. Closing
// the window onto a problem the user has seen ends the batch as "Cancel" would; with no
// batch working, closing the window quits at once.

#include "batch/Phase.h"

#include <QObject>

#include <functional>

namespace quillmote {

class Batch;

// What the shell does about the batch while the main window is closed.
enum class HiddenWindowStep { KeepRunning, Quit, StopThenQuit, ShowWindow };

// When the decision is taken: as the user closes the window, with the batch's state in view,
// or at a later change of the batch, which nobody has seen.
enum class ClosedWindowMoment { Closing, BatchChanged };

HiddenWindowStep stepWithWindowClosed(const Phase& phase, bool hasSaveFailure, ClosedWindowMoment moment);

class SessionLifetime : public QObject {
    Q_OBJECT

public:
    SessionLifetime(Batch& batch, std::function<void()> quit, std::function<void()> showWindow,
                    QObject* parent = nullptr);

    bool windowOpen() const { return windowOpen_; }
    // Whether the process goes on after the batch's state as it is now: with the window open,
    // or closed onto a batch that works on or brings the window back.
    bool staysRunning() const;

    void windowClosed();
    void windowShown();

private:
    void follow(ClosedWindowMoment moment);

    Batch& batch_;
    std::function<void()> quit_;
    std::function<void()> showWindow_;
    bool windowOpen_ = true;
    bool quitting_ = false;
};

}  // namespace quillmote
