#pragma once

// What the batch needs from the compression engine, as values that a test can replace to
// drive the run loop through every outcome without rendering a page.

#include "compressor/Compressor.h"
#include "core/FileHandle.h"
#include "settings/Quality.h"

#include <QFuture>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>

class QObject;

namespace quillmote {

struct Engine {
    using Compress = std::function<QFuture<Compressor::Outcome>(
        const Compressor::Source& source, FileHandle output, const Compressor::Settings& settings,
        Compressor::FirstPageJPEG firstPageJPEG, Compressor::Progress progress, std::stop_token stop,
        QObject* context)>;
    using CountPages = std::function<std::int64_t(const QString& path)>;

    Compress compress;
    CountPages countPages;

    // Compressor::compress and Compressor::countPages.
    static Engine standard();
};

// What the engine is asked for at a preset's settings, keeping the sources' text or not,
// keeping pages as they are where that is smaller or not, and fitting under a size or not.
inline Compressor::Settings engineSettings(const Quality::Settings& settings, bool keepText = false,
                                           bool mixedPages = false,
                                           std::optional<std::int64_t> targetSize = {}) {
    return {settings.dpi, settings.jpegQuality, keepText, mixedPages, targetSize};
}

}  // namespace quillmote
