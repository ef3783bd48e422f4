/*
 * Turns the end of a batch into a notice, unless the window is active. The batch's signals lead to
 * phaseChanged() or saveFailureChanged(), which build a BatchEnd; ended() then asks for the state
 * of the window and the program at that moment, and noticeFor() words the notice. running_
 * remembers that work was under way, so a change of phase gives a notice only after work.
 */
#include "app/quillmote/BatchNotices.h"

#include "batch/Batch.h"
#include "texts/BatchStatusTexts.h"
#include "texts/ByteCount.h"
#include "texts/ProblemTexts.h"
#include "texts/SaveFailureTexts.h"
#include "window/rules/WindowTitle.h"

#include <QCoreApplication>

#include <utility>

namespace quillmote {

namespace {

// Why a batch that ended without copies made none: it skipped every file it did not stop at.
QString alreadySmaller(qsizetype files) {
    // English has no plural form for one in Qt's source texts, so one file has a text of its own.
    if (files == 1)
        return QCoreApplication::translate("quillmote::BatchNotices", "1 file was already smaller");
    // translate() takes the count as an int, to fill in %n and pick the plural form.
    const int n = static_cast<int>(files);
    return QCoreApplication::translate("quillmote::BatchNotices", "%n files were already smaller", nullptr,
                                       n);
}

Notice describe(const BatchFinished& finished) {
    const QString title = windowTitle(Phase::finished(), finished.copies.size(), std::nullopt);
    if (finished.copies.isEmpty())
        return {title, alreadySmaller(finished.skipped)};
    // Originals of 5,000,000 and 3,000,000 bytes with copies of 2,000,000 and 1,000,000 give
    // 5,000,000 saved; skipped files add nothing.
    std::int64_t saved = 0;
    for (const Sizes& sizes : finished.copies)
        saved += sizes.original - sizes.copy;
    return {title,
            QCoreApplication::translate("quillmote::BatchNotices", "%1 saved").arg(texts::byteCount(saved))};
}

Notice describe(const BatchStopped& stopped) {
    return {texts::problemTitle(stopped.problem),
            stopped.fileName + QLatin1Char('\n') + texts::problemAdvice(stopped.problem)};
}

Notice describe(const SaveFailure& failure) {
    return {texts::saveFailureTitle(), texts::saveFailureMessage(failure)};
}

}  // namespace

std::optional<Notice> noticeFor(const BatchEnd& end, bool windowActive, bool programStays) {
    if (windowActive)
        return std::nullopt;
    // The type held in `end` picks the describe() overload, so a new kind of end needs an overload
    // of its own to compile.
    Notice notice = std::visit([](const auto& how) { return describe(how); }, end);
    notice.offersShow = programStays;
    return notice;
}

BatchNotices::BatchNotices(Batch& batch, std::function<bool()> windowActive,
                           std::function<bool()> programStays, QObject* parent)
    : QObject(parent),
      batch_(batch),
      windowActive_(std::move(windowActive)),
      programStays_(std::move(programStays)) {
    connect(&batch_, &Batch::phaseChanged, this, &BatchNotices::phaseChanged);
    connect(&batch_, &Batch::saveFailureChanged, this, &BatchNotices::saveFailureChanged);
}

void BatchNotices::phaseChanged() {
    const Phase& phase = batch_.phase();
    if (phase.isChecking() || phase.isCompressing()) {
        running_ = true;
        return;
    }
    // Reads and clears the flag in one step, so further changes after an end are ignored. A phase
    // that is neither a problem nor finished clears it without a notice.
    if (!std::exchange(running_, false))
        return;
    // If the batch checks or compresses again after a problem, running_ is set anew and the next
    // end gives its own notice.
    if (const Problem* problem = phase.problem()) {
        ended(BatchStopped{*problem, texts::currentFileName(batch_.files(), batch_.index())});
    } else if (phase.isFinished()) {
        QList<Sizes> copies;
        for (const SavedPDF& result : batch_.results())
            copies.append(result.sizes);
        ended(BatchFinished{copies, batch_.skipped().size()});
    }
}

// Also a folder that cannot be opened as a batch starts: nothing ran then, but nothing will.
void BatchNotices::saveFailureChanged() {
    if (!batch_.saveFailure())
        return;
    // Cleared so that a phase change that follows does not announce the same batch again.
    running_ = false;
    ended(*batch_.saveFailure());
}

void BatchNotices::ended(const BatchEnd& end) {
    if (auto notice = noticeFor(end, windowActive_(), programStays_()))
        emit noticed(*notice);
}

}  // namespace quillmote
