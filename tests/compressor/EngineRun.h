#pragma once

// Runs the engine synchronously on a fixture and records what it reported.

#include "compressor/Compressor.h"
#include "compressor/engine/EngineOptions.h"
#include "tests/fixtures/PDFFixtures.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <optional>
#include <stop_token>

namespace quillmote::testing {

struct EngineRun {
    std::optional<std::int64_t> pageCount;  // set on success
    std::optional<Compressor::Made> made;   // set on success
    std::exception_ptr error;
    QStringList events;  // "progress done/count" and "first" in the order they came
    QByteArray firstPageJPEG;

    std::optional<Compressor::Failure> failure() const;
    std::optional<FileError> fileError() const;
    bool cancelled() const;

    // "pages 3", "failure PageTooLarge", "file error OutOfSpace", "cancelled" or "other error".
    QString outcome() const;
};

QString nameOf(Compressor::Failure::Kind kind);
QString nameOf(FileError::Code code);

// Compresses `source` into `output` (created here) on this thread. `onFirstPage` runs
// after the first page's bytes are recorded.
EngineRun runEngine(const Compressor::Source& source, const QString& output,
                    Compressor::Settings settings = {}, std::stop_source stop = {},
                    const std::function<void()>& onFirstPage = {},
                    const Compressor::EngineOptions& options = {});

// The same into an already open handle.
EngineRun runEngineInto(const Compressor::Source& source, FileHandle output,
                        Compressor::Settings settings = {}, std::stop_source stop = {},
                        const std::function<void()>& onFirstPage = {},
                        const Compressor::EngineOptions& options = {});

}  // namespace quillmote::testing
