#include "app/quillmote/SessionLifetime.h"

#include "batch/Batch.h"

namespace quillmote {

HiddenWindowStep stepWithWindowClosed(const Phase& phase) {
    if (phase.isChecking() || phase.isCompressing()) {
        return HiddenWindowStep::KeepRunning;
    }
    if (phase.isProblem()) {
        return HiddenWindowStep::StopThenQuit;
    }
    return HiddenWindowStep::Quit;
}

SessionLifetime::SessionLifetime(Batch& batch, std::function<void()> quit, QObject* parent)
    : QObject(parent), batch_(batch), quit_(std::move(quit)) {
    connect(&batch_, &Batch::phaseChanged, this, [this] {
        if (!windowOpen_ && !quitting_) {
            follow();
        }
    });
}

void SessionLifetime::windowClosed() {
    windowOpen_ = false;
    follow();
}

void SessionLifetime::windowShown() {
    windowOpen_ = true;
}

void SessionLifetime::follow() {
    const HiddenWindowStep step = stepWithWindowClosed(batch_.phase());
    if (step == HiddenWindowStep::KeepRunning) {
        return;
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
