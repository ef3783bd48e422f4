#include "batch/Batch.h"

#include "batch/CopyName.h"
#include "batch/EngineFailure.h"
#include "batch/Logging.h"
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
#include <cerrno>
#include <coroutine>
#include <optional>
#include <stop_token>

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
    } catch (const Compressor::Failure& failure) {
        return failure.reason;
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

// The size in bytes of the file at the path; throws FileError when it cannot be read.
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

// The source's size when its processing begins; a source whose size cannot be read is
// reported as unreadable, whatever the reason.
std::int64_t sourceSize(const QUrl& source) {
    try {
        return sizeAt(localPathOf(source));
    } catch (const FileError& error) {
        throw Problem::unreadable(QStringLiteral("cannot read its size: ") + error.reason());
    }
}

// What settling a copy needs of the batch, taken on the main thread before it is left: the
// settling touches nothing of the batch, which may be gone by the time it runs.
struct Settling {
    Engine::CountPages countPages;
    std::int64_t pageCount = 0;
    std::int64_t originalSize = 0;
    QUrl source;
    QString folder;
    QList<QUrl> given;  // the copies of this batch so far, whose names are never reused
    std::stop_token stop;
};

// A copy kept under its final name in the output folder.
struct SettledCopy {
    QString name;
    QString path;
    Sizes sizes;
};

// A copy that cannot be read back, or that holds another number of pages than the engine
// wrote, was not saved properly.
void verifyCopy(const Engine::CountPages& countPages, const QString& copy, std::int64_t pageCount) {
    std::int64_t verifiedPages = -1;
    try {
        verifiedPages = countPages(copy);
    } catch (...) {
        throw UnsavedCopy{QStringLiteral("the copy cannot be read back: ") +
                          reasonOf(std::current_exception())};
    }
    if (verifiedPages != pageCount)
        throw UnsavedCopy{
            QStringLiteral("the copy holds %1 pages instead of %2").arg(verifiedPages).arg(pageCount)};
}

// Gives the flushed copy the first free name and makes that name durable; returns the
// name. A copy whose name could not be made durable is taken back, so that a failure leaves
// no copy behind.
QString publish(const TemporaryFile& temporary, const Settling& settling) {
    const QString stem = CopyName::stem(settling.source.fileName());
    for (std::int64_t n = 1;; ++n) {
        const QString name = CopyName::candidate(stem, n);
        const QString candidate = QDir(settling.folder).filePath(name);
        if (settling.given.contains(QUrl::fromLocalFile(candidate)))
            continue;
        try {
            temporary.publishAs(candidate);
        } catch (const FileError& error) {
            if (error.code != FileError::Code::FileExists)
                throw;
            continue;
        }
        try {
            temporary.flushFolder();
        } catch (const FileError&) {
            temporary.removeFromFolder(name);
            throw;
        }
        return name;
    }
}

// Verifies the copy, keeps it only when it is smaller than its source, and gives it its name
// once its data is on the disk. Every step of it reads or waits on the disk.
SettledCopy settle(const TemporaryFile& temporary, const Settling& settling) {
    verifyCopy(settling.countPages, temporary.path(), settling.pageCount);
    const std::int64_t copySize = sizeAt(QFile::encodeName(temporary.path()));
    const Sizes sizes{settling.originalSize, copySize};
    if (copySize >= settling.originalSize)
        throw Problem::originalSmaller(sizes);
    // A copy is reported ready only once its data is on the disk; fsync waits for as long as
    // the disk takes to write the whole copy.
    temporary.flush();
    // A stop that came meanwhile leaves the copy without a name.
    if (settling.stop.stop_requested())
        throw Cancelled{};
    const QString name = publish(temporary, settling);
    return {name, QDir(settling.folder).filePath(name), sizes};
}

// Runs a step of a file on a worker and brings back the error it was thrown with, to be
// rethrown on the main thread once the task knows it is still current. What the step makes
// goes into the coroutine's own variables, never into the future: the future's last copy may
// be let go of on the worker, and a temporary file held there would be removed at a moment
// nothing waits for.
template <typename Step>
QFuture<std::exception_ptr> offMainThread(Step step) {
    return QtConcurrent::run([step = std::move(step)]() -> std::exception_ptr {
        try {
            step();
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    });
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

// What a file needs before the engine starts, made in this order: the source's size, how the
// engine opens the source, and the temporary file the copy is written to.
struct Batch::PreparedFile {
    PreparedFile(const QUrl& url, const QString& folder)
        : originalSize(sourceSize(url)), source(engineSource(localPathOf(url))), temporary(folder) {}

    std::int64_t originalSize;
    EngineSource source;
    TemporaryFile temporary;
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

bool Batch::canStart() const {
    return phase_.isIdle() && !saveFailure_;
}

bool Batch::hasNextFile() const {
    return index_ + 1 < files_.size();
}

void Batch::start(const QList<QUrl>& files, Quality quality, bool keepText) {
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
    keepText_ = keepText;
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
    const QList<QUrl> copies = this->copies();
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

    std::optional<PreparedFile> file;
    const std::exception_ptr unprepared =
        co_await offMainThread([&file, &url, &folder] { file.emplace(url, folder); });
    auto preview = std::make_shared<ResultPreview>();
    std::optional<SettledCopy> settled;
    bool takeBack = false;
    std::exception_ptr failure;
    try {
        // After every wait, nothing of `this` is touched before this test: a cancelled batch
        // may be gone by then.
        task->ensureCurrent();
        if (unprepared)
            std::rethrow_exception(unprepared);
        const std::int64_t pageCount = co_await runEngine(task, *file, preview);
        const Settling settling{.countPages = engine_.countPages,
                                .pageCount = pageCount,
                                .originalSize = file->originalSize,
                                .source = url,
                                .folder = folder,
                                .given = copies(),
                                .stop = task->stop.get_token()};
        const std::exception_ptr unsettled = co_await offMainThread(
            [&settled, &file, &settling] { settled = settle(file->temporary, settling); });
        // A stop that came while the copy took its name takes the copy back: a stopped file
        // leaves no copy behind.
        takeBack = settled && task->cancelled();
        task->ensureCurrent();
        if (unsettled)
            std::rethrow_exception(unsettled);
    } catch (...) {
        failure = std::current_exception();
    }
    // The temporary file goes on every way out, success included; removing a discarded copy
    // waits on the disk too.
    if (file)
        co_await offMainThread([&file, &settled, takeBack] {
            if (takeBack)
                file->temporary.removeFromFolder(settled->name);
            file.reset();
        });
    task->ensureCurrent();
    if (failure)
        std::rethrow_exception(failure);
    QList<SavedPDF> results = results_;
    results.append(SavedPDF{QUrl::fromLocalFile(settled->path), settled->sizes, preview});
    setResults(std::move(results));
}

// Runs the engine on the prepared file, with the first page going to the preview; returns the
// number of pages it wrote.
QCoro::Task<std::int64_t> Batch::runEngine(std::shared_ptr<RunTask> task, PreparedFile& file,
                                           std::shared_ptr<ResultPreview> preview) {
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
            .compress(file.source.path, file.temporary.takeOutput(), engineSettings(settings_, keepText_),
                      std::move(firstPageJPEG), std::move(progress), task->stop.get_token(), this)
            .onCanceled([] {
                return Compressor::Outcome{0, std::make_exception_ptr(Cancelled{})};
            });
    task->ensureCurrent();
    co_return outcome.get();
}

QList<QUrl> Batch::copies() const {
    QList<QUrl> urls;
    for (const SavedPDF& result : results_)
        urls.append(result.url);
    return urls;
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
