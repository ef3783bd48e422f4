#pragma once

// Stands in for the compression engine so that a test decides how each file ends. Every call
// follows the next script of the list, or the script that scriptFor gives its source: it
// reports its pages on the main thread, one event loop turn apart, and ends with a copy, an
// error or the cancellation, the way the real engine does. A held call does nothing until
// the test drives it.

#include "batch/Engine.h"
#include "tests/support/TestJPEG.h"

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>
#include <QFile>
#include <QPromise>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct FileScript {
    enum class End { Copy, Larger, UnreadableCopy, Failure, OutOfMemory, FailedWrite, Hold };

    End end = End::Copy;
    std::int64_t pages = 2;
    quillmote::Compressor::Failure failure{};         // for End::Failure, raised before any page
    quillmote::FileError fileError{};                 // for End::FailedWrite, raised after page 1
    std::function<void()> afterFirstPage{};           // runs right after page 1's report
    std::int64_t pagesInCopy = -1;                    // what the copy claims to hold; -1: `pages`
    std::int64_t picturePages = -1;                   // of a mixed copy; -1: every page a picture
    std::optional<quillmote::Compressor::Fit> fit{};  // of a copy asked to fit under a size
};

struct EngineCall {
    QString source;
    quillmote::Password password;
    quillmote::Compressor::Settings settings;
    quillmote::FileHandle output;
    quillmote::Compressor::FirstPageJPEG firstPageJPEG;
    quillmote::Compressor::Progress progress;
    std::stop_token stop;
    QPromise<quillmote::Compressor::Outcome> promise;

    void report(std::int64_t done, std::int64_t pageCount) {
        if (progress)
            progress(done, pageCount);
    }
    // Writes a copy claiming `pages` pages, `bytes` long in all, and closes the output.
    void writeCopy(std::int64_t pages, qsizetype bytes) {
        writeBytes("pages:" + QByteArray::number(pages) + "\n", bytes);
    }
    // Writes `bytes` that no reader takes for a document.
    void writeGarbage(qsizetype bytes) { writeBytes("garbage\n", bytes); }
    void writeBytes(QByteArray content, qsizetype bytes) {
        content.append(QByteArray(std::max<qsizetype>(0, bytes - content.size()), 'x'));
        output.writeAll(content.constData(), static_cast<std::size_t>(content.size()));
        output.closeQuietly();
    }
    void finish(std::int64_t pages, std::int64_t picturePages = -1,
                std::optional<quillmote::Compressor::Fit> fit = {}) {
        quillmote::Compressor::Outcome outcome;
        outcome.made.pageCount = pages;
        outcome.made.mixed = picturePages >= 0;
        outcome.made.picturePages = outcome.made.mixed ? picturePages : 0;
        outcome.made.fit = fit;
        end(outcome);
    }
    template <typename Error>
    void fail(Error error) {
        end({{}, std::make_exception_ptr(error)});
    }
    void end(quillmote::Compressor::Outcome outcome) {
        output.closeQuietly();
        promise.addResult(outcome);
        promise.finish();
    }
};

// The threads a call was made on, noted from whichever thread makes it.
class ThreadLog {
public:
    void note() {
        const std::lock_guard lock(*mutex_);
        threads_.push_back(QThread::currentThread());
    }
    std::vector<QThread*> threads() const {
        const std::lock_guard lock(*mutex_);
        return threads_;
    }

private:
    // Held by pointer, as a mutex cannot move and tests start over by assigning a fresh engine.
    std::shared_ptr<std::mutex> mutex_ = std::make_shared<std::mutex>();
    std::vector<QThread*> threads_;
};

class ScriptedEngine {
public:
    std::vector<FileScript> scripts;
    // Where set, scripts each call by its source file instead of by the list.
    std::function<FileScript(const QString& source)> scriptFor;
    std::vector<std::shared_ptr<EngineCall>> calls;
    qsizetype copyBytes = 100;     // the size of a copy that is smaller than its source
    qsizetype largerBytes = 5000;  // the size of a copy that is not
    ThreadLog countPagesThreads;   // countPages may run on any thread

    quillmote::Engine engine() {
        return quillmote::Engine{
            [this](const quillmote::Compressor::Source& given, quillmote::FileHandle output,
                   const quillmote::Compressor::Settings& settings,
                   quillmote::Compressor::FirstPageJPEG firstPageJPEG,
                   quillmote::Compressor::Progress progress, std::stop_token stop, QObject*) {
                const QString& source = given.path;
                auto call = std::make_shared<EngineCall>();
                call->source = source;
                call->password = given.password;
                call->settings = settings;
                call->output = std::move(output);
                call->firstPageJPEG = std::move(firstPageJPEG);
                call->progress = std::move(progress);
                call->stop = stop;
                call->promise.start();
                auto future = call->promise.future();
                const FileScript script = scriptFor                       ? scriptFor(source)
                                          : calls.size() < scripts.size() ? scripts[calls.size()]
                                                                          : FileScript{};
                calls.push_back(call);
                if (script.end != FileScript::End::Hold)
                    play(call, script, copyBytes, largerBytes);
                return future;
            },
            [this](const QString& path) -> std::int64_t {
                countPagesThreads.note();
                QFile file(path);
                using quillmote::Compressor::Failure;
                if (!file.open(QIODevice::ReadOnly))
                    throw Failure{Failure::Kind::Damaged, QStringLiteral("cannot open the copy")};
                const QByteArray line = file.readLine().trimmed();
                if (!line.startsWith("pages:"))
                    throw Failure{Failure::Kind::Damaged, QStringLiteral("no page count in the copy")};
                return line.mid(6).toLongLong();
            }};
    }

private:
    static QCoro::Task<> play(std::shared_ptr<EngineCall> call, FileScript script, qsizetype copyBytes,
                              qsizetype largerBytes) {
        using namespace std::chrono_literals;
        co_await QCoro::sleepFor(0ms);
        if (script.end == FileScript::End::Failure) {
            call->fail(script.failure);
            co_return;
        }
        if (script.end == FileScript::End::OutOfMemory) {
            call->fail(std::bad_alloc());
            co_return;
        }
        call->report(0, script.pages);
        for (std::int64_t page = 1; page <= script.pages; ++page) {
            co_await QCoro::sleepFor(0ms);
            if (page == 1 && call->firstPageJPEG)
                call->firstPageJPEG(testJPEG(60, 80));
            call->report(page, script.pages);
            if (page == 1 && script.afterFirstPage)
                script.afterFirstPage();
            if (page == 1 && script.end == FileScript::End::FailedWrite) {
                call->fail(script.fileError);
                co_return;
            }
            if (page < script.pages && call->stop.stop_requested()) {
                call->fail(quillmote::Cancelled{});
                co_return;
            }
        }
        const std::int64_t claimed = script.pagesInCopy >= 0 ? script.pagesInCopy : script.pages;
        if (script.end == FileScript::End::UnreadableCopy)
            call->writeGarbage(copyBytes);
        else
            call->writeCopy(claimed, script.end == FileScript::End::Larger ? largerBytes : copyBytes);
        call->finish(script.pages, script.picturePages, script.fit);
    }
};
