#include "CompressRun.h"

#include "texts/BatchStatusTexts.h"
#include "texts/ProblemTexts.h"
#include "texts/SaveFailureTexts.h"
#include "texts/SizesTexts.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QTimer>

#include <unistd.h>

namespace quillmote::compress {

CompressRun::CompressRun(Batch::OpenFolder openFolder, Batch::FolderName folderName, QObject* parent)
    : QObject(parent),
      batch_(std::move(openFolder), std::move(folderName)),
      terminal_(::isatty(STDOUT_FILENO) == 1) {
    connect(&batch_, &Batch::phaseChanged, this, &CompressRun::phaseChanged);
    connect(&batch_, &Batch::resultsChanged, this, &CompressRun::resultAdded);
    connect(&batch_, &Batch::saveFailureChanged, this, &CompressRun::saveFailed);
}

void CompressRun::start(const QList<QUrl>& files, const BatchSettings& settings) {
    batch_.start(files, settings);
    if (batch_.phase().isIdle())
        end();
}

void CompressRun::interrupt(int signal) {
    interruptedBy_ = signal;
    batch_.stop();
}

void CompressRun::phaseChanged() {
    const Phase& phase = batch_.phase();
    if (phase.isChecking()) {
        showProgress(tr("%1: checking").arg(currentFile()));
    } else if (const auto* c = phase.compressing()) {
        showProgress(tr("%1: %2 / %3 pages").arg(currentFile()).arg(c->done).arg(c->pageCount));
    } else if (const auto* problem = phase.problem()) {
        anyFailed_ = true;
        QString line = QStringLiteral("%1: %2 — %3")
                           .arg(batch_.files()[batch_.index()].toLocalFile(), texts::problemTitle(*problem),
                                texts::problemAdvice(*problem));
        // What went wrong underneath, for whoever reads the output to find out.
        if (!problem->reason.isEmpty())
            line += QStringLiteral(" (%1)").arg(problem->reason);
        printLine(stdout, line);
        // Not from inside the batch's own notification: the skip starts a new run task.
        QTimer::singleShot(0, &batch_, &Batch::skipFile);
    } else {
        end();
    }
}

void CompressRun::resultAdded() {
    if (batch_.results().isEmpty())
        return;
    const SavedPDF& result = batch_.results().last();
    printLine(stdout,
              QStringLiteral("%1  %2").arg(result.url.toLocalFile(), texts::sizesSummary(result.sizes)));
}

void CompressRun::saveFailed() {
    const auto& failure = batch_.saveFailure();
    if (!failure)
        return;
    anyFailed_ = true;
    QString line = texts::saveFailureTitle() + QStringLiteral(": ") + texts::saveFailureMessage(*failure);
    if (!failure->reason.isEmpty())
        line += QStringLiteral(" (%1)").arg(failure->reason);
    printLine(stderr, line);
}

// Waits for the run task to wind down (its temporary file is gone then) before reporting.
void CompressRun::end() {
    if (ending_)
        return;
    ending_ = true;
    showProgress({});
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        emit finished(interruptedBy_ != 0 ? Interrupted + interruptedBy_
                      : anyFailed_        ? SomeFailed
                                          : AllCopied);
    });
    watcher->setFuture(batch_.taskEnded());
}

void CompressRun::printLine(std::FILE* stream, const QString& line) {
    showProgress({});
    std::fputs(line.toUtf8().append('\n').constData(), stream);
    std::fflush(stream);
}

// One line, rewritten in place, on a terminal only.
void CompressRun::showProgress(const QString& text) {
    if (!terminal_ || (text.isEmpty() && !progressShown_))
        return;
    std::fputs(QByteArray("\r\033[K").append(text.toUtf8()).constData(), stdout);
    std::fflush(stdout);
    progressShown_ = !text.isEmpty();
}

QString CompressRun::currentFile() const {
    return texts::currentFileName(batch_.files(), batch_.index());
}

}  // namespace quillmote::compress
