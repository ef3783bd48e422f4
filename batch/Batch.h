#pragma once

// The one model object of the application: the files of the current batch, its phase, its
// results, its preset and its last save failure, with the commands that move it along.
// Lives on the main thread. Every assignment to a published property emits its *Changed
// signal once the value is stored, equal values too. The phase and the results also emit a
// *WillChange signal with the new value while the getter still returns the old one: the
// window tells a batch starting, a problem arriving, and results growing or being cleared
// apart by comparing the two.

#include "batch/Engine.h"
#include "batch/FittedCopy.h"
#include "batch/MixedPages.h"
#include "batch/Phase.h"
#include "batch/ResultPreview.h"
#include "batch/SaveFailure.h"
#include "batch/SkippedFile.h"
#include "core/FileError.h"
#include "core/Password.h"
#include "core/Problem.h"
#include "settings/BatchSettings.h"
#include "settings/Quality.h"

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quillmote {

struct PreparedFile;

struct SavedPDF {
    QUrl url;  // the copy under its final name
    Sizes sizes;
    std::shared_ptr<ResultPreview> preview;
    std::optional<MixedPages> mixed;  // none: every page is a picture
    std::optional<FittedCopy> fit;    // of a copy asked to fit under a size
    bool unlocked = false;            // its source needed the password given; the copy needs none
};

class Batch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application owns the one batch")

    Q_PROPERTY(qint64 index READ index NOTIFY indexChanged)
    Q_PROPERTY(QList<QUrl> files READ files NOTIFY filesChanged)
    Q_PROPERTY(int resultCount READ resultCount NOTIFY resultsChanged)
    Q_PROPERTY(bool canStart READ canStart NOTIFY canStartChanged)
    Q_PROPERTY(bool hasNextFile READ hasNextFile NOTIFY hasNextFileChanged)
    Q_PROPERTY(bool hasSaveFailure READ hasSaveFailure NOTIFY saveFailureChanged)
    Q_PROPERTY(int skippedCount READ skippedCount NOTIFY skippedChanged)

public:
    using Phase = quillmote::Phase;
    using Problem = quillmote::Problem;
    using Sizes = quillmote::Sizes;
    using SavedPDF = quillmote::SavedPDF;
    using SaveFailure = quillmote::SaveFailure;

    // Opens the output folder for a new batch and returns its absolute path, or throws.
    using OpenFolder = std::function<QString()>;
    // Reveals files in the desktop's file manager.
    using RevealFiles = std::function<void(const QList<QUrl>&)>;

    // Names the folder that OpenFolder opens, in the save failure when it cannot be opened.
    using FolderName = std::function<QString()>;

    // Over the real engine, with the output folder as the caller opens and names it (the
    // stored one is OutputFolder's). Linked from quillmote_standard_batch.
    Batch(OpenFolder openFolder, FolderName folderName, QObject* parent = nullptr);
    // The same with another engine, so that a test can drive the run loop.
    Batch(OpenFolder openFolder, FolderName folderName, Engine engine, QObject* parent = nullptr);
    ~Batch() override;

    const Phase& phase() const { return phase_; }
    const QList<QUrl>& files() const { return files_; }
    std::int64_t index() const { return index_; }
    const QList<SavedPDF>& results() const { return results_; }
    int resultCount() const { return static_cast<int>(results_.size()); }
    Quality quality() const { return quality_; }
    const std::optional<SaveFailure>& saveFailure() const { return saveFailure_; }
    bool hasSaveFailure() const { return saveFailure_.has_value(); }
    const Quality::Settings& settings() const { return settings_; }
    // The size this batch's copies are to fit under in place of the preset's settings, if any.
    const std::optional<std::int64_t>& targetSize() const { return targetSize_; }
    // Whether this batch keeps pages as they are where that is smaller.
    bool mixedPages() const { return mixedPages_; }
    const std::optional<QString>& folder() const { return folder_; }
    // The files this batch went past without asking, in order, once the user chose to skip
    // every file whose copy is no smaller than it; neither copies nor problems.
    const QList<SkippedFile>& skipped() const { return skipped_; }
    int skippedCount() const { return static_cast<int>(skipped_.size()); }
    bool skipsSmallFiles() const { return skipsSmallFiles_; }

    bool canStart() const;
    bool hasNextFile() const;

    // Starts a batch of the files, when one can start, made with the settings given for all of
    // it: the batch reads no preference of its own.
    void start(const QList<QUrl>& files, const BatchSettings& settings);
    Q_INVOKABLE void stop();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void skipFile();
    // At a copy no smaller than its source with later files to go: skips this file and, for
    // the rest of this batch, every later one that ends the same way, listing each in
    // skipped(). Any other problem still stops the batch; the next batch asks again.
    Q_INVOKABLE void skipAllSmallFiles();
    // Tries the file again as it was made, or at the Low Size preset, which needs nothing stored
    // and fits under no size.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void retryWithLowSize();
    Q_INVOKABLE void replaceFile(const QUrl& file);
    // At a file that needs a password (or was given a wrong one), tries it again with this
    // one, which is held for that file alone, only until the batch leaves it or the password
    // proves wrong, and never stored or logged.
    void unlockWith(Password password);
    Q_INVOKABLE void enterPassword(const QString& password);
    // A password is held for the file in work: once it is being compressed, it opened it.
    bool hasPassword() const { return !password_.isEmpty(); }
    Q_INVOKABLE void showInFinder();
    // Shows the one copy selected in the file manager, with the same fallback.
    Q_INVOKABLE void showCopy(const QUrl& copy);
    // What the window does when its save-failure alert is dismissed.
    Q_INVOKABLE void clearSaveFailure();

    // Whether files given now, as a drop or a later launch gives them, would be taken: not
    // while a problem waits for the user's decision, nor a save failure for its dismissal.
    bool takesFiles() const;
    // Takes files as a drop of them: a batch at work adds them at its end, finished copies
    // are cleared for a new batch of them, and an idle batch starts with them. Returns
    // whether they were taken.
    bool take(const QList<QUrl>& files, const BatchSettings& settings);

    // Finishes once the run task started last has wound down, cancelled or not: its
    // temporary file is gone by then. Ready when no task was ever started.
    QFuture<void> taskEnded() const;

    // Deletes every temporary file of this application in the folder that is none of the
    // sources, ignoring failures.
    static void removeAbandonedFiles(const QString& folder, const QList<QUrl>& sources);

signals:
    void phaseWillChange(const quillmote::Phase& newPhase);
    void resultsWillChange(const QList<quillmote::SavedPDF>& newResults);

    void phaseChanged();
    void filesChanged();
    void indexChanged();
    void resultsChanged();
    void qualityChanged();
    void targetSizeChanged();
    void saveFailureChanged();
    void canStartChanged();
    void hasNextFileChanged();
    void skippedChanged();
    // "Show in Folder" found neither a file manager nor a way to open the copies' folder.
    void copiesNotShown(const QString& folder);
    // These files joined the batch at work, at its end.
    void filesAdded(const QList<QUrl>& files);

private:
    struct RunTask;

    void run();
    bool working() const;
    void add(const QList<QUrl>& files);
    QCoro::Task<> runLoop(std::shared_ptr<RunTask> task);
    QCoro::Task<> process(std::shared_ptr<RunTask> task, QUrl url);
    // process(), except that a file skipped without asking ends it as a success.
    QCoro::Task<> processOrSkip(std::shared_ptr<RunTask> task, QUrl url);
    // Whether the file that failed with the error goes by without stopping the batch; lists it if so.
    bool skipsWithoutAsking(const QUrl& source, std::exception_ptr error);
    void addSkipped(SkippedFile file);
    // Ends the choice to skip small files along with the list of those it skipped.
    void forgetSkippedFiles();
    QCoro::Task<Compressor::Made> runEngine(std::shared_ptr<RunTask> task, PreparedFile& file,
                                            std::shared_ptr<ResultPreview> preview);
    // The URLs of the copies in results, in order.
    QList<QUrl> copies() const;
    // Lets go of the password as the batch comes to rest, or to a phase where it proved wrong.
    void forgetPasswordWhenDoneAt(const Phase& phase);
    void fail(std::exception_ptr error);
    void showProblem(const Problem& problem);
    void failToSave(const QString& reason);

    void setPhase(Phase phase);
    void setFiles(QList<QUrl> files);
    void setIndex(std::int64_t index);
    void setResults(QList<SavedPDF> results);
    void setQuality(Quality quality);
    void setTargetSize(std::optional<std::int64_t> targetSize);
    void setSaveFailure(std::optional<SaveFailure> failure);
    void setSkipped(QList<SkippedFile> skipped);
    template <typename T, typename Changed, typename... WillChange>
    void assign(T& field, T value, Changed changed, WillChange... willChange);

    Phase phase_;
    QList<QUrl> files_;
    std::int64_t index_ = 0;
    QList<SavedPDF> results_;
    Quality quality_ = Quality::balanced;
    std::optional<SaveFailure> saveFailure_;
    Quality::Settings settings_;
    bool keepText_ = false;
    bool mixedPages_ = false;
    std::optional<std::int64_t> targetSize_;
    Password password_;  // for files_[index_], as given for it
    std::optional<QString> folder_;
    QList<SkippedFile> skipped_;
    bool skipsSmallFiles_ = false;
    std::shared_ptr<RunTask> task_;
    OpenFolder openFolder_;
    FolderName folderName_;
    Engine engine_;
};

}  // namespace quillmote
