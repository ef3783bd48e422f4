#include "app/quillmote/SessionLifetime.h"

#include "batch/Batch.h"

namespace quillmote {

HiddenWindowStep stepWithWindowClosed(const Phase& phase, bool hasSaveFailure, ClosedWindowMoment moment) {
    if (phase.isChecking() || phase.isCompressing()) {
        return HiddenWindowStep::KeepRunning;
    }
    const bool seen = moment == ClosedWindowMoment::Closing;
    if (phase.isProblem()) {
        return seen ? HiddenWindowStep::StopThenQuit : HiddenWindowStep::ShowWindow;
    }
    if (hasSaveFailure && !seen) {
        return HiddenWindowStep::ShowWindow;
    }
    return HiddenWindowStep::Quit;
}

SessionLifetime::SessionLifetime(Batch& batch, std::function<void()> quit, std::function<void()> showWindow,
                                 QObject* parent)
    : QObject(parent), batch_(batch), quit_(std::move(quit)), showWindow_(std::move(showWindow)) {
    connect(&batch_, &Batch::phaseChanged, this, [this] {
        if (!windowOpen_ && !quitting_) {
            follow(ClosedWindowMoment::BatchChanged);
        }
    });
}

bool SessionLifetime::staysRunning() const {
    if (windowOpen_) {
        return true;
    }
    if (quitting_) {
        return false;
    }
    const HiddenWindowStep step =
        stepWithWindowClosed(batch_.phase(), batch_.hasSaveFailure(), ClosedWindowMoment::BatchChanged);
    return step == HiddenWindowStep::KeepRunning || step == HiddenWindowStep::ShowWindow;
}

void SessionLifetime::windowClosed() {
    windowOpen_ = false;
    follow(ClosedWindowMoment::Closing);
}

void SessionLifetime::windowShown() {
    windowOpen_ = true;
}

void SessionLifetime::follow(ClosedWindowMoment moment) {
    const HiddenWindowStep step = stepWithWindowClosed(batch_.phase(), batch_.hasSaveFailure(), moment);
    switch (step) {
        case HiddenWindowStep::KeepRunning:
            return;
        case HiddenWindowStep::ShowWindow:
            // The batch stays where it stopped; the user answers in the window.
            windowOpen_ = true;
            showWindow_();
            return;
        case HiddenWindowStep::StopThenQuit:
        case HiddenWindowStep::Quit:
            break;
    }
    // Stopping changes the phase again; that change must not quit a second time.
    quitting_ = true;
    if (step == HiddenWindowStep::StopThenQuit) {
        batch_.stop();
    }
    // A cancelled run task still finishes the page in hand and then removes its temporary
    // file; quitting before that would leave the file behind until the next batch.
    batch_.taskEnded().then(this, [this] { quit_(); });
}

}  // namespace quillmote
