#include "batch/Batch.h"

#include "batch/CopyName.h"
#include "batch/EngineFailure.h"
#include "batch/Logging.h"
#include "batch/MoveFile.h"
#include "batch/RevealFiles.h"
#include "batch/TemporaryFile.h"
#include "core/FileHandle.h"
#include "core/LocalPath.h"
#include "settings/OutputFolder.h"

#include <qcoro/qcorofuture.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <coroutine>

namespace quillmote {

Q_LOGGING_CATEGORY(batchLog, "quillmote.batch")

namespace {

// Resumes the coroutine from the event loop, so that the command that started a run task
// returns before the task does any work.
struct NextTurn {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const {
        QTimer::singleShot(0, [handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};

QString folderName(const std::optional<QString>& folder) {
    return folder ? QFileInfo(*folder).fileName() : QString();
}

// A copy that was written but cannot be kept, and why.
struct UnsavedCopy {
    QString reason;
};

// Why an exception ended a file, in words for the log and the command line.
QString reasonOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const FileError& fileError) {
        return fileError.reason();
    } catch (const std::exception& exception) {
        return QString::fromLocal8Bit(exception.what());
    } catch (...) {
        return QStringLiteral("an unknown error");
    }
}

const char* nameOf(Problem::Kind kind) {
    switch (kind) {
        case Problem::Kind::OriginalSmaller:
            return "no smaller than the original";
        case Problem::Kind::Locked:
            return "locked";
        case Problem::Kind::NotPDF:
            return "not a PDF";
        case Problem::Kind::Unreadable:
            return "cannot be read";
        case Problem::Kind::PageTooLarge:
            return "a page too large";
        case Problem::Kind::DiskFull:
            return "disk full";
    }
    return "a problem";
}

std::int64_t sizeAt(const QByteArray& path) {
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        throw FileError::fromErrno(errno);
    return static_cast<std::int64_t>(info.st_size);
}

// What the engine opens the source by. Its path is a QString, which cannot hold a name that
// is not valid UTF-8: such a source is opened here, by its bytes, and the engine is given
// the path of that descriptor, which names the same file.
struct EngineSource {
    FileHandle handle;
    QString path;
};

EngineSource engineSource(const QByteArray& path) {
    if (survivesDecoding(path))
        return {FileHandle(), QFile::decodeName(path)};
    FileHandle handle(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!handle.isOpen())
        throw Problem::unreadable(QStringLiteral("cannot open it: ") + FileError::fromErrno(errno).reason());
    const QString descriptorPath = QStringLiteral("/proc/self/fd/%1").arg(handle.fd());
    return {std::move(handle), descriptorPath};
}

}  // namespace

// One run of the loop. It owns its stop source, so a cancelled task still winding down
// checks its own token and never mistakes a newer task's state for its own.
struct Batch::RunTask {
    std::stop_source stop;
    QPromise<void> ended;

    RunTask() { ended.start(); }
    bool cancelled() const { return stop.stop_requested(); }
    // Every state change of the task goes through this, so a cancelled task changes nothing.
    void ensureCurrent() const {
        if (cancelled())
            throw Cancelled{};
    }
};

Batch::Batch(OpenFolder openFolder, Engine engine, QObject* parent)
    : QObject(parent),
      openFolder_(std::move(openFolder)),
      folderName_(OutputFolder::name),
      engine_(std::move(engine)) {}

Batch::~Batch() {
    if (task_)
        task_->stop.request_stop();
}

Batch::PhaseKind Batch::phaseKind() const {
    if (phase_.isChecking())
        return PhaseKind::Checking;
    if (phase_.isCompressing())
        return PhaseKind::Compressing;
    if (phase_.isProblem())
        return PhaseKind::Problem;
    if (phase_.isFinished())
        return PhaseKind::Finished;
    return PhaseKind::Idle;
}

bool Batch::canStart() const {
    return phase_.isIdle() && !saveFailure_;
}

bool Batch::hasNextFile() const {
    return index_ + 1 < files_.size();
}

void Batch::start(const QList<QUrl>& files, Quality quality) {
    if (!canStart() || files.isEmpty())
        return;
    try {
        folder_ = openFolder_();
    } catch (...) {
        const SaveFailure failure{files.first().fileName(), folderName_(),
                                  reasonOf(std::current_exception())};
        qCWarning(batchLog).noquote()
            << "cannot open the output folder" << failure.folder << "-" << failure.reason;
        setSaveFailure(failure);
        return;
    }
    removeAbandonedFiles(*folder_, files);
    setFiles(files);
    setQuality(quality);
    settings_ = quality.settings();
    run();
}

void Batch::stop() {
    if (task_)
        task_->stop.request_stop();
    if (!results_.isEmpty())
        setPhase(Phase::finished());
    else
        clear();
}

void Batch::clear() {
    if (task_)
        task_->stop.request_stop();
    setFiles({});
    setResults({});
    setIndex(0);
    folder_.reset();
    setPhase(Phase::idle());
}

// The three ways on after a problem are ignored in any other phase: a run task is active
// then, and a second one would work on the same files.
void Batch::skipFile() {
    if (!phase_.isProblem())
        return;
    setIndex(index_ + 1);
    run();
}

void Batch::retry(std::optional<Quality> quality) {
    if (!phase_.isProblem())
        return;
    if (quality) {
        setQuality(*quality);
        settings_ = quality->settings();
    }
    run();
}

void Batch::replaceFile(const QUrl& file) {
    if (!phase_.isProblem())
        return;
    QList<QUrl> files = files_;
    files[index_] = file;
    setFiles(std::move(files));
    run();
}

void Batch::showInFinder() {
    if (results_.isEmpty())
        return;
    QList<QUrl> copies;
    for (const SavedPDF& result : results_)
        copies.append(result.url);
    const QUrl folder =
        folder_ ? QUrl::fromLocalFile(*folder_) : copies.first().adjusted(QUrl::RemoveFilename);
    revealFiles(copies, folder, this, [this, folder] { emit copiesNotShown(folder.toLocalFile()); });
}

void Batch::clearSaveFailure() {
    setSaveFailure(std::nullopt);
}

QFuture<void> Batch::taskEnded() const {
    return task_ ? task_->ended.future() : QtFuture::makeReadyFuture();
}

void Batch::run() {
    setPhase(Phase::checking());
    task_ = std::make_shared<RunTask>();
    // The coroutine runs on by itself once its Task handle is dropped; taskEnded() tells its end.
    runLoop(task_);
}

QCoro::Task<> Batch::runLoop(std::shared_ptr<RunTask> task) {
    struct EndOnExit {
        RunTask& task;
        ~EndOnExit() { task.ended.finish(); }
    } endOnExit{*task};

    co_await NextTurn{};
    // A cancelled task leaves everything, `this` included, to whoever cancelled it: the
    // batch may be gone by now.
    if (task->cancelled())
        co_return;
    std::exception_ptr error;
    try {
        while (index_ < files_.size()) {
            co_await process(task, files_[index_]);
            task->ensureCurrent();
            setIndex(index_ + 1);
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (task->cancelled())
        co_return;
    if (error)
        fail(error);
    else
        stop();
}

QCoro::Task<> Batch::process(std::shared_ptr<RunTask> task, QUrl url) {
    if (!folder_)
        throw FileError::of(FileError::Code::NoSuchFile);
    const QString folder = *folder_;
    task->ensureCurrent();
    setPhase(Phase::checking());

    const std::int64_t originalSize = sourceSize(url);
    const EngineSource source = engineSource(localPathOf(url));

    // Removed on every way out from here on, success included.
    TemporaryFile temporary(folder);
    auto preview = std::make_shared<ResultPreview>();

    auto firstPageJPEG = [weak = std::weak_ptr<ResultPreview>(preview)](const QByteArray& jpeg) {
        if (auto preview = weak.lock())
            preview->load(jpeg);
    };
    auto progress = [this, task](std::int64_t done, std::int64_t pageCount) {
        if (!task->cancelled())
            setPhase(Phase::compressing(done, pageCount));
    };
    // A run the engine abandons without an outcome (its pool or context went away) ends as
    // Cancelled: silently when this task was cancelled, as a failure to save otherwise.
    const Compressor::Outcome outcome =
        co_await engine_
            .compress(source.path, temporary.takeOutput(), engineSettings(settings_),
                      std::move(firstPageJPEG), std::move(progress), task->stop.get_token(), this)
            .onCanceled([] {
                return Compressor::Outcome{0, std::make_exception_ptr(Cancelled{})};
            });
    // Nothing of `this` is touched before this test: a cancelled batch may be gone.
    task->ensureCurrent();
    const std::int64_t pageCount = outcome.get();

    verifyCopy(temporary.path(), pageCount);
    const std::int64_t copySize = size(temporary.path());
    const Sizes sizes{originalSize, copySize};
    if (copySize >= originalSize)
        throw Problem::originalSmaller(sizes);

    // A copy is reported ready only once its data is on the disk. fsync waits for as long as
    // the disk takes to write the whole copy, so it runs off the main thread.
    const std::optional<FileError> unflushed =
        co_await QtConcurrent::run([&temporary]() -> std::optional<FileError> {
            try {
                temporary.flush();
            } catch (const FileError& error) {
                return error;
            }
            return std::nullopt;
        });
    task->ensureCurrent();
    if (unflushed)
        throw *unflushed;

    const QString finalPath = publish(temporary, url, folder);
    QList<SavedPDF> results = results_;
    results.append(SavedPDF{QUrl::fromLocalFile(finalPath), sizes, preview});
    setResults(std::move(results));
}

// The source's size when its processing begins; a source whose size cannot be read is
// reported as unreadable, whatever the reason.
std::int64_t Batch::sourceSize(const QUrl& source) {
    try {
        return sizeAt(localPathOf(source));
    } catch (const FileError& error) {
        throw Problem::unreadable(QStringLiteral("cannot read its size: ") + error.reason());
    }
}

// A copy that cannot be read back, or that holds another number of pages than the engine
// wrote, was not saved properly.
void Batch::verifyCopy(const QString& copy, std::int64_t pageCount) const {
    std::int64_t verifiedPages = -1;
    try {
        verifiedPages = engine_.countPages(copy);
    } catch (const Compressor::Failure& failure) {
        throw UnsavedCopy{QStringLiteral("the copy cannot be read back: ") + failure.reason};
    } catch (...) {
        throw UnsavedCopy{QStringLiteral("the copy cannot be read back: ") +
                          reasonOf(std::current_exception())};
    }
    if (verifiedPages != pageCount)
        throw UnsavedCopy{
            QStringLiteral("the copy holds %1 pages instead of %2").arg(verifiedPages).arg(pageCount)};
}

// Moves the flushed copy to its name and makes that name durable. A copy whose name could
// not be made durable is taken back, so that a failure leaves no copy behind.
QString Batch::publish(const TemporaryFile& temporary, const QUrl& source, const QString& folder) const {
    const QString stem = CopyName::stem(source.fileName());
    for (std::int64_t n = 1;; ++n) {
        const QString candidate = QDir(folder).filePath(CopyName::candidate(stem, n));
        const QUrl candidateUrl = QUrl::fromLocalFile(candidate);
        const bool given = std::any_of(results_.cbegin(), results_.cend(),
                                       [&](const SavedPDF& r) { return r.url == candidateUrl; });
        if (given)
            continue;
        try {
            moveWithoutReplacing(temporary.path(), candidate);
        } catch (const FileError& error) {
            if (error.code != FileError::Code::FileExists)
                throw;
            continue;
        }
        try {
            temporary.flushFolder();
        } catch (const FileError&) {
            temporary.removeFromFolder(CopyName::candidate(stem, n));
            throw;
        }
        return candidate;
    }
}

// The one place where the ways a file can fail become what the user is shown.
void Batch::fail(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Compressor::Failure& failure) {
        showProblem(problemFor(failure));
    } catch (const Problem& problem) {
        showProblem(problem);
    } catch (const FileError& fileError) {
        if (fileError.code == FileError::Code::OutOfSpace)
            showProblem(Problem::diskFull(fileError.reason()));
        else
            failToSave(fileError.reason());
    } catch (const UnsavedCopy& unsaved) {
        failToSave(unsaved.reason);
    } catch (...) {
        failToSave(reasonOf(std::current_exception()));
    }
}

void Batch::showProblem(const Problem& problem) {
    const QString file = index_ < files_.size() ? files_[index_].toLocalFile() : QString();
    const QString reason =
        problem.kind == Problem::Kind::OriginalSmaller
            ? QStringLiteral("%1 bytes, copy %2").arg(problem.sizes.original).arg(problem.sizes.copy)
            : problem.reason;
    qCWarning(batchLog).noquote() << file + ":" << nameOf(problem.kind) << "-" << reason;
    setPhase(Phase::problem(problem));
}

void Batch::failToSave(const QString& reason) {
    const QString file = index_ < files_.size() ? files_[index_].fileName() : QString();
    const SaveFailure failure{file, folderName(folder_), reason};
    qCWarning(batchLog).noquote() << "cannot save the copy of" << file << "in" << failure.folder << "-"
                                  << reason;
    setSaveFailure(failure);
    stop();
}

void Batch::removeAbandonedFiles(const QString& folder, const QList<QUrl>& sources) {
    QList<QByteArray> paths;
    for (const QUrl& source : sources)
        paths << localPathOf(source);
    TemporaryFile::removeAbandoned(folder, paths);
}

std::int64_t Batch::size(const QString& path) {
    return sizeAt(QFile::encodeName(path));
}

template <typename T, typename Changed, typename... WillChange>
void Batch::assign(T& field, T value, Changed changed, WillChange... willChange) {
    const bool couldStart = canStart();
    const bool hadNextFile = hasNextFile();
    (emit(this->*willChange)(value), ...);
    field = std::move(value);
    emit(this->*changed)();
    if (canStart() != couldStart)
        emit canStartChanged();
    if (hasNextFile() != hadNextFile)
        emit hasNextFileChanged();
}

void Batch::setPhase(Phase phase) {
    assign(phase_, std::move(phase), &Batch::phaseChanged, &Batch::phaseWillChange);
}

void Batch::setFiles(QList<QUrl> files) {
    assign(files_, std::move(files), &Batch::filesChanged);
}

void Batch::setIndex(std::int64_t index) {
    assign(index_, index, &Batch::indexChanged);
}

void Batch::setResults(QList<SavedPDF> results) {
    assign(results_, std::move(results), &Batch::resultsChanged, &Batch::resultsWillChange);
}

void Batch::setQuality(Quality quality) {
    assign(quality_, quality, &Batch::qualityChanged);
}

void Batch::setSaveFailure(std::optional<SaveFailure> failure) {
    assign(saveFailure_, std::move(failure), &Batch::saveFailureChanged);
}

}  // namespace quillmote
