/*
 * Derives the status texts and flags from the batch's phase, file list and index. refresh()
 * recomputes them all together, so the values of a past problem or file do not linger, and the
 * getters only return what it stored.
 */
#include "window/status/BatchStatusModel.h"

#include "texts/BatchStatusTexts.h"
#include "texts/ProblemTexts.h"

namespace quillmote {

void BatchStatusModel::follow(Batch& batch) {
    connect(&batch, &Batch::phaseChanged, this, &BatchStatusModel::update);
    connect(&batch, &Batch::filesChanged, this, &BatchStatusModel::update);
    connect(&batch, &Batch::indexChanged, this, &BatchStatusModel::update);
}

void BatchStatusModel::refresh() {
    const Phase phase = batch() ? batch()->phase() : Phase::idle();
    showsProgress_ = phase.isChecking() || phase.isCompressing();
    showsProblem_ = phase.isProblem();
    currentFile_ = batch() ? texts::currentFileName(batch()->files(), batch()->index()) : QString();
    fileNumber_ = batch() ? texts::fileNumber(batch()->index(), batch()->files().size()) : QString();
    // Needs currentFile_ from above, just as the announcement below needs currentFile_ and
    // filesAfter_, so the order of these assignments matters.
    label_ = texts::progressLabel(phase, currentFile_);
    const auto fraction = texts::progressFraction(phase);
    hasFraction_ = fraction.has_value();
    // The 0 is only a filler when there is no fraction; hasFraction_ tells it from real progress
    // of 0.
    fraction_ = fraction.value_or(0);
    pagesText_ = texts::pagesText(phase);
    const Problem* problem = phase.problem();
    problemTitle_ = problem ? texts::problemTitle(*problem) : QString();
    advice_ = problem ? texts::problemAdvice(*problem) : QString();
    spokenAdvice_ = problem ? texts::spokenAdvice(*problem) : QString();
    // A problem comes only with a batch's phase, not with the idle one used without a batch, so
    // batch() is set here.
    filesAfter_ = problem ? texts::filesAfter(batch()->index(), batch()->files().size()) : QString();
    hint_ = problem ? texts::problemHint(*problem, batch()->mixedPages()) : QString();
    announcement_ = problem ? texts::problemAnnouncement(*problem, currentFile_, filesAfter_) : QString();
}

}  // namespace quillmote
