/*
 * On each phase change the batch's state becomes a fraction, then a whole percent, and a signal
 * goes out only when that percent differs from the last one told or progress ends.
 */
#include "app/quillmote/LauncherProgress.h"

#include "batch/Batch.h"

#include <algorithm>
#include <cmath>

namespace quillmote {

std::optional<double> batchProgress(const Phase& phase, std::int64_t index, qsizetype fileCount) {
    if ((!phase.isChecking() && !phase.isCompressing()) || fileCount <= 0)
        return std::nullopt;
    double files = static_cast<double>(index);
    // With index 1 of 4 files and 5 of 10 pages done, this gives 1.5 files, so 0.375, told as 37
    // percent.
    if (const Phase::Compressing* pages = phase.compressing();
        pages && !pages->findingSize && pages->pageCount > 0)
        files += static_cast<double>(pages->done) / static_cast<double>(pages->pageCount);
    return std::clamp(files / static_cast<double>(fileCount), 0.0, 1.0);
}

LauncherProgress::LauncherProgress(Batch& batch, QObject* parent) : QObject(parent), batch_(batch) {
    // The index moves on while the phase still describes the file before; the next file's
    // first phase comes right after, with both in step.
    connect(&batch_, &Batch::phaseChanged, this, &LauncherProgress::follow);
}

void LauncherProgress::follow() {
    const std::optional<double> progress =
        batchProgress(batch_.phase(), batch_.index(), batch_.files().size());
    if (!progress) {
        // An empty percent_ means hidden already, so hiding is told once.
        if (percent_) {
            percent_.reset();
            emit changed(0.0, false);
        }
        return;
    }
    // Rounding down keeps 100 for a full share.
    const int percent = static_cast<int>(std::floor(*progress * 100.0));
    if (percent_ == percent)
        return;
    percent_ = percent;
    emit changed(percent / 100.0, true);
}

}  // namespace quillmote
