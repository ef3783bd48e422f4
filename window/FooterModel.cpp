/*
 * Derives the footer's row, titles and recovery action from the batch. Each followed signal runs
 * update(), which calls refresh() and then emits changed() once for all values. The recovery_
 * chosen in refresh() is what recover() later carries out, so button title and action stay
 * matched.
 */
#include "window/FooterModel.h"

namespace quillmote {

namespace {

FooterModel::Row rowOf(FooterRow row) {
    switch (row) {
        case FooterRow::Running:
            return FooterModel::Row::Running;
        case FooterRow::ProblemWithNext:
            return FooterModel::Row::ProblemWithNext;
        case FooterRow::ProblemLast:
            return FooterModel::Row::ProblemLast;
        case FooterRow::Ended:
            return FooterModel::Row::Ended;
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return FooterModel::Row::Ended;
}

}  // namespace

void FooterModel::follow(Batch& batch) {
    connect(&batch, &Batch::phaseChanged, this, &FooterModel::update);
    connect(&batch, &Batch::hasNextFileChanged, this, &FooterModel::update);
    connect(&batch, &Batch::resultsChanged, this, &FooterModel::update);
    connect(&batch, &Batch::qualityChanged, this, &FooterModel::update);
}

void FooterModel::refresh() {
    const Batch* b = batch();
    const Phase phase = b ? b->phase() : Phase::idle();
    row_ = rowOf(footerRow(phase, b && b->hasNextFile()));
    presetName_ = b ? b->quality().name() : QString();
    endTitle_ = quillmote::endTitle(b && !b->results().isEmpty());
    const Problem* problem = phase.problem();
    // b is dereferenced unchecked: without a batch the phase is idle, which must carry no problem.
    // With no problem the choice is ReplacePDF, for which recover() does nothing.
    recovery_ = problem ? recoveryButton(*problem, b->settings()) : RecoveryButton::ReplacePDF;
    recoveryTitle_ = quillmote::recoveryTitle(recovery_);
}

void FooterModel::recover() {
    Batch* b = batch();
    if (!b) {
        return;
    }
    switch (recovery_) {
        case RecoveryButton::Retry:
            b->retry();
            break;
        case RecoveryButton::TryLowSize:
            b->retry(Quality(Quality::lowSize));
            break;
        case RecoveryButton::ReplacePDF:
            break;
    }
}

}  // namespace quillmote
