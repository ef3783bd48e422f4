#pragma once

#include "compressor/Compressor.h"
#include "compressor/engine/PageEncoder.h"
#include "compressor/engine/SourceDocument.h"

namespace quillmote::Compressor {

// Pages rendered at once: the hardware's threads, but never more than this, as each one
// holds a bitmap and a JPEG and has its own MuPDF context and copy of the document. The
// engine's memory is therefore bounded by the pages in flight (at most this many bitmaps
// and JPEGs) rather than by a single page, plus what each worker's MuPDF context caches of
// the document's fonts and images.
inline constexpr int maxPageThreads = 8;

// min(hardware threads, maxPageThreads), at least 1.
int automaticThreadCount();

struct EngineOptions {
    int threads = 0;  // 0: automaticThreadCount()
    JPEGOptions jpeg;
    std::size_t memoryPerPage = pageMemoryLimit;  // what each worker's MuPDF context may hold
    // When set, receives how many times a successful run opened the source (for the
    // engine's tests).
    int* documentsOpened = nullptr;
};

// compressHere with its workings chosen: the engine's tests and benchmarks compare them.
std::int64_t compressPages(const QString& source, FileHandle output, const Settings& settings,
                           const FirstPageJPEG& firstPageJPEG, const Progress& progress, std::stop_token stop,
                           const EngineOptions& options);

}  // namespace quillmote::Compressor
