/*
 * Keeps a copy of the batch's phase, from which speed and idleness are derived; without a batch it
 * is idle, at speed 1.0.
 */
#include "window/shell/BackgroundPace.h"

namespace quillmote {

double backgroundSpeed(const Phase& phase) {
    if (phase.isIdle()) {
        return 1.0;
    }
    if (phase.isFinished()) {
        return 0.0;
    }
    return 0.15;
}

void BackgroundPace::follow(Batch& batch) {
    connect(&batch, &Batch::phaseChanged, this, &BackgroundPace::update);
}

void BackgroundPace::refresh() {
    const Batch* b = batch();
    phase_ = b ? b->phase() : Phase::idle();
}

}  // namespace quillmote
