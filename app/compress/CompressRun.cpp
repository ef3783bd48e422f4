#include "CompressRun.h"

#include "texts/BatchStatusTexts.h"
#include "texts/FitTexts.h"
#include "texts/ProblemTexts.h"
#include "texts/SaveFailureTexts.h"
#include "texts/SizesTexts.h"

#include "core/LocalPath.h"

#include <QFutureWatcher>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace quillmote::compress {

namespace {

// A source that is not there is unreadable to the batch, which opens it as it opens any other;
// the line says what the user can do something about.
bool isMissing(const QByteArray& path) {
    struct stat info {};
    return ::stat(path.constData(), &info) != 0 && errno == ENOENT;
}

}  // namespace

QByteArray copyLine(const SavedPDF& result) {
    QStringList notes{texts::mixedPagesSummary(result.mixed),
                      texts::fitSummary(result.fit, result.sizes.copy), texts::unlockedNote(result.unlocked)};
    notes.removeAll(QString());
    const QString sizes = texts::sizesSummary(result.sizes);
    return localPathOf(result.url) + "  " +
           (notes.isEmpty() ? sizes : QStringLiteral("%1 (%2)").arg(sizes, notes.join(QStringLiteral("; "))))
               .toUtf8();
}

CompressRun::CompressRun(Batch::OpenFolder openFolder, Batch::FolderName folderName, Reporting reporting,
                         QObject* parent)
    : QObject(parent),
      batch_(std::move(openFolder), std::move(folderName)),
      reporting_(std::move(reporting)),
      terminal_(::isatty(STDERR_FILENO) == 1) {
    connect(&batch_, &Batch::phaseChanged, this, &CompressRun::phaseChanged);
    connect(&batch_, &Batch::resultsChanged, this, &CompressRun::resultAdded);
    connect(&batch_, &Batch::saveFailureChanged, this, &CompressRun::saveFailed);
}

void CompressRun::start(const QList<QUrl>& files, const BatchSettings& settings) {
    batch_.start(files, settings);
    if (batch_.phase().isIdle())
        end();
}

void CompressRun::tryOnLockedFiles(Password password) {
    password_ = std::move(password);
}

void CompressRun::interrupt(int signal) {
    // Noted before stop(), so that the number is in place however soon the batch reports its end.
    interruptedBy_ = signal;
    batch_.stop();
}

void CompressRun::phaseChanged() {
    const Phase& phase = batch_.phase();
    if (phase.isChecking() || phase.isCompressing()) {
        showProgress(progressLine(phase, currentFile()));
    } else if (const auto* problem = phase.problem()) {
        if (problem->kind == Problem::Kind::Locked && !password_.isEmpty()) {
            QTimer::singleShot(0, &batch_, [this] { batch_.unlockWith(password_); });
            return;
        }
        anyFailed_ = true;
        printLine(stderr, problemLine(*problem));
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
    printLine(stdout, copyLine(result));
}

void CompressRun::saveFailed() {
    const auto& failure = batch_.saveFailure();
    if (!failure)
        return;
    anyFailed_ = true;
    // The advice of the window's alert is for the stored folder, which Settings changes.
    const QString message = reporting_.givenFolder
                                ? tr("\u201c%1\u201d couldn\u2019t be saved to \u201c%2\u201d.")
                                      .arg(failure->file, *reporting_.givenFolder)
                                : texts::saveFailureMessage(*failure);
    printLine(
        stderr,
        withDetails(texts::saveFailureTitle() + QStringLiteral(": ") + message, failure->reason).toUtf8());
}

QByteArray CompressRun::problemLine(const Problem& problem) const {
    const QByteArray source = localPathOf(batch_.files()[batch_.index()]);
    if (problem.kind == Problem::Kind::Unreadable && isMissing(source))
        return source + ": " + tr("File does not exist \u2014 Check its name and folder").toUtf8();
    // The window's advice is for its own controls.
    QString text;
    if (problem.kind == Problem::Kind::Locked)
        text = tr("Password required \u2014 Give it on standard input with --password-stdin");
    else if (problem.kind == Problem::Kind::WrongPassword)
        text = tr("Wrong password \u2014 The password on standard input does not open it");
    else
        text =
            QStringLiteral("%1 \u2014 %2").arg(texts::problemTitle(problem), texts::problemAdvice(problem));
    return source + ": " + withDetails(text, problem.reason).toUtf8();
}

// What went wrong underneath, for whoever reads the output to find out; in another language
// than English the line leaves it to the log (--verbose).
QString CompressRun::withDetails(const QString& line, const QString& reason) const {
    if (!reporting_.details || reason.isEmpty())
        return line;
    return QStringLiteral("%1 (%2)").arg(line, reason);
}

QString CompressRun::progressLine(const Phase& phase, const QString& file) {
    if (phase.isChecking())
        return tr("%1: checking").arg(file);
    if (phase.isCompressing()) {
        //: A file's name, then how far its copy has come: "report.pdf: 3 / 10 pages", or
        //: "report.pdf: Finding the size…" before the pages of a copy fitted under a size.
        return tr("%1: %2").arg(file, texts::pagesText(phase));
    }
    return {};
}

// Waits for the run task to wind down (its temporary file is gone then) before reporting.
void CompressRun::end() {
    // Both start() and phaseChanged() can lead here; without the guard finished() could be emitted
    // twice.
    if (ending_)
        return;
    ending_ = true;
    showProgress({});
    auto* watcher = new QFutureWatcher<void>(this);
    // Connected before setFuture(), so that a future that is already finished is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        // An interruption outranks a failed file: SIGINT, number 2, gives 128 + 2 = 130 even when
        // anyFailed_ is set.
        emit finished(interruptedBy_ != 0 ? Interrupted + interruptedBy_
                      : anyFailed_        ? SomeFailed
                                          : AllCopied);
    });
    watcher->setFuture(batch_.taskEnded());
}

// The bytes of a path go out as they are, so that a script can use a name that is not UTF-8.
void CompressRun::printLine(std::FILE* stream, const QByteArray& line) {
    showProgress({});
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// One line, rewritten in place, on a terminal only: on standard error, so that standard
// output holds the copies alone.
void CompressRun::showProgress(const QString& text) {
    if (!terminal_ || (text.isEmpty() && !progressShown_))
        return;
    std::fputs(QByteArray("\r\033[K").append(text.toUtf8()).constData(), stderr);
    std::fflush(stderr);
    progressShown_ = !text.isEmpty();
}

QString CompressRun::currentFile() const {
    return texts::currentFileName(batch_.files(), batch_.index());
}

}  // namespace quillmote::compress
