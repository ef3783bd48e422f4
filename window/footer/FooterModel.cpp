/*
 * Derives all the footer's values from the batch in one pass, so that row, titles and recovery
 * button belong to the same state. follow() ties the batch's signals to update(), and recover()
 * acts on the button that refresh() chose last.
 */
#include "window/footer/FooterModel.h"

#include "texts/FitTexts.h"

namespace quillmote {

void FooterModel::follow(Batch& batch) {
    connect(&batch, &Batch::phaseChanged, this, &FooterModel::update);
    connect(&batch, &Batch::hasNextFileChanged, this, &FooterModel::update);
    connect(&batch, &Batch::resultsChanged, this, &FooterModel::update);
    connect(&batch, &Batch::qualityChanged, this, &FooterModel::update);
    connect(&batch, &Batch::targetSizeChanged, this, &FooterModel::update);
}

void FooterModel::refresh() {
    const Batch* b = batch();
    // Without a batch the footer shows the idle phase, with no preset name and no copies.
    const Phase phase = b ? b->phase() : Phase::idle();
    row_ = texts::footerRow(phase, b && b->hasNextFile());
    // A target size takes precedence over the quality preset.
    presetName_ = !b                ? QString()
                  : b->targetSize() ? texts::fitUnderName(*b->targetSize())
                                    : b->quality().name();
    hasCopies_ = b && !b->results().isEmpty();
    endTitle_ = texts::endButtonTitle(hasCopies_);
    offersSkipAllSmallFiles_ = texts::offersSkipAllSmallFiles(phase, b && b->hasNextFile());
    const Problem* problem = phase.problem();
    // With no problem the choice falls back to ReplacePDF, for which recover() does nothing.
    recovery_ = problem ? texts::recoveryButton(*problem, b->settings()) : texts::RecoveryButton::ReplacePDF;
    recoveryTitle_ = texts::recoveryTitle(recovery_);
}

void FooterModel::recover() {
    Batch* b = batch();
    if (!b) {
        return;
    }
    switch (recovery_) {
        case texts::RecoveryButton::Retry:
            b->retry();
            break;
        case texts::RecoveryButton::TryLowSize:
            b->retryWithLowSize();
            break;
        case texts::RecoveryButton::ReplacePDF:
            break;
    }
}

}  // namespace quillmote
