#include "batch/Batch.h"

#include "batch/DiskSteps.h"
#include "batch/FailureRouting.h"
#include "batch/Logging.h"
#include "batch/RevealFiles.h"
#include "batch/TemporaryFile.h"
#include "core/LocalPath.h"

#include <qcoro/qcorofuture.h>
#include <QFileInfo>
#include <QPromise>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <coroutine>
#include <optional>
#include <stop_token>
#include <variant>

namespace quillmote {

Q_LOGGING_CATEGORY(batchLog, "quillmote.batch")

namespace {

std::optional<MixedPages> mixedPagesOf(const Compressor::Made& made) {
    if (!made.mixed)
        return std::nullopt;
    return MixedPages{made.picturePages, made.pageCount, made.recompressedPages > 0};
}

std::optional<FittedCopy> fittedCopyOf(const Compressor::Made& made) {
    if (!made.fit)
        return std::nullopt;
    return FittedCopy{made.fit->dpi, made.fit->jpegQuality, made.fit->targetSize, made.fit->fits};
}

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

Batch::Batch(OpenFolder openFolder, FolderName folderName, Engine engine, QObject* parent)
    : QObject(parent),
      openFolder_(std::move(openFolder)),
      folderName_(std::move(folderName)),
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

void Batch::start(const QList<QUrl>& files, const BatchSettings& settings) {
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
    setQuality(settings.quality);
    settings_ = settings.page;
    keepText_ = settings.keepText;
    mixedPages_ = settings.mixedPages;
    setTargetSize(settings.targetSize);
    run();
}

void Batch::stop() {
    if (task_)
        task_->stop.request_stop();
    if (!results_.isEmpty() || !skipped_.isEmpty())
        setPhase(Phase::finished());
    else
        clear();
}

void Batch::clear() {
    if (task_)
        task_->stop.request_stop();
    setFiles({});
    setResults({});
    forgetSkippedFiles();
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

void Batch::skipAllSmallFiles() {
    const Problem* problem = phase_.problem();
    if (!problem || problem->kind != Problem::Kind::OriginalSmaller || !hasNextFile())
        return;
    skipsSmallFiles_ = true;
    addSkipped(SkippedFile{files_[index_], problem->sizes});
    skipFile();
}

void Batch::retry() {
    if (!phase_.isProblem())
        return;
    run();
}

// A fixed preset: its resolution and JPEG quality are its own, nothing of them is stored.
void Batch::retryWithLowSize() {
    if (!phase_.isProblem())
        return;
    setQuality(Quality::lowSize);
    setTargetSize({});
    settings_ = Quality(Quality::lowSize).settings();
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

void Batch::unlockWith(Password password) {
    const Problem* problem = phase_.problem();
    if (!problem ||
        (problem->kind != Problem::Kind::Locked && problem->kind != Problem::Kind::WrongPassword) ||
        password.isEmpty())
        return;
    password_ = std::move(password);
    run();
}

void Batch::enterPassword(const QString& password) {
    unlockWith(Password::fromText(password));
}

void Batch::forgetPasswordWhenDoneAt(const Phase& phase) {
    const Problem* problem = phase.problem();
    if (phase.isIdle() || phase.isFinished() || (problem && problem->kind == Problem::Kind::WrongPassword))
        password_ = {};
}

void Batch::showInFinder() {
    if (results_.isEmpty())
        return;
    const QList<QUrl> copies = this->copies();
    const QUrl folder =
        folder_ ? QUrl::fromLocalFile(*folder_) : copies.first().adjusted(QUrl::RemoveFilename);
    revealFiles(copies, folder, this, [this, folder] { emit copiesNotShown(folder.toLocalFile()); });
}

void Batch::showCopy(const QUrl& copy) {
    const QUrl folder = copy.adjusted(QUrl::RemoveFilename);
    revealFiles({copy}, folder, this, [this, folder] { emit copiesNotShown(folder.toLocalFile()); });
}

void Batch::clearSaveFailure() {
    setSaveFailure(std::nullopt);
}

bool Batch::takesFiles() const {
    return canStart() || working() || (phase_.isFinished() && !saveFailure_);
}

bool Batch::take(const QList<QUrl>& files, const BatchSettings& settings) {
    if (files.isEmpty() || !takesFiles())
        return false;
    if (working()) {
        add(files);
        return true;
    }
    if (phase_.isFinished())
        clear();
    start(files, settings);
    return !phase_.isIdle();
}

// The run loop reads the list afresh before each file, so files added here are worked on
// with the settings the batch was started with, and counted from now on.
void Batch::add(const QList<QUrl>& files) {
    setFiles(files_ + files);
    emit filesAdded(files);
}

bool Batch::working() const {
    return phase_.isChecking() || phase_.isCompressing();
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
            co_await processOrSkip(task, files_[index_]);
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
    const bool unlocked = hasPassword();

    std::optional<PreparedFile> file;
    const std::exception_ptr unprepared =
        co_await offMainThread([&file, &url, &folder] { file.emplace(url, folder); });
    auto preview = std::make_shared<ResultPreview>();
    std::optional<SettledCopy> settled;
    std::optional<MixedPages> mixed;
    std::optional<FittedCopy> fit;
    bool takeBack = false;
    std::exception_ptr failure;
    try {
        // After every wait, nothing of `this` is touched before this test: a cancelled batch
        // may be gone by then.
        task->ensureCurrent();
        if (unprepared)
            std::rethrow_exception(unprepared);
        const Compressor::Made made = co_await runEngine(task, *file, preview);
        if (!made.mixedNote.isEmpty())
            qCInfo(batchLog).noquote() << url.fileName() << "-" << made.mixedNote;
        mixed = mixedPagesOf(made);
        fit = fittedCopyOf(made);
        const Settling settling{.countPages = engine_.countPages,
                                .pageCount = made.pageCount,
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
    results.append(SavedPDF{settled->url, settled->sizes, preview, mixed, fit, unlocked});
    setResults(std::move(results));
}

QCoro::Task<> Batch::processOrSkip(std::shared_ptr<RunTask> task, QUrl url) {
    std::exception_ptr error;
    try {
        co_await process(task, url);
    } catch (...) {
        error = std::current_exception();
    }
    // A cancelled batch may be gone by now: its choices are not asked.
    if (error && (task->cancelled() || !skipsWithoutAsking(url, error)))
        std::rethrow_exception(error);
}

bool Batch::skipsWithoutAsking(const QUrl& source, std::exception_ptr error) {
    const std::optional<Sizes> sizes = skippedWithoutAsking(routeFailure(error), skipsSmallFiles_);
    if (!sizes)
        return false;
    qCInfo(batchLog).noquote() << source.toLocalFile() + ":" << nameOf(Problem::Kind::OriginalSmaller) << "-"
                               << QStringLiteral("%1 bytes, copy %2, skipped as chosen for the batch")
                                      .arg(sizes->original)
                                      .arg(sizes->copy);
    addSkipped(SkippedFile{source, *sizes});
    return true;
}

void Batch::addSkipped(SkippedFile file) {
    QList<SkippedFile> skipped = skipped_;
    skipped.append(std::move(file));
    setSkipped(std::move(skipped));
}

// After the results, so that a view fading the cleared results out still finds these.
void Batch::forgetSkippedFiles() {
    skipsSmallFiles_ = false;
    setSkipped({});
}

// Runs the engine on the prepared file, with the first page going to the preview; returns
// what it made, or throws what it failed with.
QCoro::Task<Compressor::Made> Batch::runEngine(std::shared_ptr<RunTask> task, PreparedFile& file,
                                               std::shared_ptr<ResultPreview> preview) {
    auto firstPageJPEG = [weak = std::weak_ptr<ResultPreview>(preview)](const QByteArray& jpeg) {
        if (auto preview = weak.lock())
            preview->load(jpeg);
    };
    auto progress = [this, task](std::int64_t done, std::int64_t pageCount, Compressor::Stage stage) {
        if (!task->cancelled())
            setPhase(Phase::compressing(done, pageCount, stage == Compressor::Stage::FindingSize));
    };
    // A run the engine abandons without an outcome (its pool or context went away) ends as
    // Cancelled: silently when this task was cancelled, as a failure to save otherwise.
    const Compressor::Outcome outcome =
        co_await engine_
            .compress({file.source.path, password_}, file.temporary.takeOutput(),
                      engineSettings(settings_, keepText_, mixedPages_, targetSize_),
                      std::move(firstPageJPEG), std::move(progress), task->stop.get_token(), this)
            .onCanceled([] {
                return Compressor::Outcome{{}, std::make_exception_ptr(Cancelled{})};
            });
    task->ensureCurrent();
    outcome.get();
    co_return outcome.made;
}

QList<QUrl> Batch::copies() const {
    QList<QUrl> urls;
    for (const SavedPDF& result : results_)
        urls.append(result.url);
    return urls;
}

void Batch::fail(std::exception_ptr error) {
    const FileFailure failure = routeFailure(error);
    if (const auto* problem = std::get_if<Problem>(&failure))
        showProblem(*problem);
    else
        failToSave(std::get<UnsavedCopy>(failure).reason);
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
    forgetPasswordWhenDoneAt(phase);
    assign(phase_, std::move(phase), &Batch::phaseChanged, &Batch::phaseWillChange);
}

void Batch::setFiles(QList<QUrl> files) {
    password_ = {};
    assign(files_, std::move(files), &Batch::filesChanged);
}

void Batch::setIndex(std::int64_t index) {
    if (index != index_)
        password_ = {};
    assign(index_, index, &Batch::indexChanged);
}

void Batch::setResults(QList<SavedPDF> results) {
    assign(results_, std::move(results), &Batch::resultsChanged, &Batch::resultsWillChange);
}

void Batch::setQuality(Quality quality) {
    assign(quality_, quality, &Batch::qualityChanged);
}

void Batch::setTargetSize(std::optional<std::int64_t> targetSize) {
    assign(targetSize_, targetSize, &Batch::targetSizeChanged);
}

void Batch::setSaveFailure(std::optional<SaveFailure> failure) {
    assign(saveFailure_, std::move(failure), &Batch::saveFailureChanged);
}

void Batch::setSkipped(QList<SkippedFile> skipped) {
    assign(skipped_, std::move(skipped), &Batch::skippedChanged);
}

}  // namespace quillmote
