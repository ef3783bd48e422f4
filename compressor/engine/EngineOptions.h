#pragma once

#include "compressor/Compressor.h"
#include "compressor/engine/PageEncoder.h"
#include "compressor/engine/SourceDocument.h"
#include "compressor/engine/SourceFile.h"

#include <functional>
#include <memory>

namespace quillmote::Compressor {

// Pages rendered at once: the processors the engine may run on, but never more than this,
// as each page being drawn holds a band, a JPEG coder and its own MuPDF context and copy of
// the document. The engine's memory is therefore bounded by the pages being drawn and the
// finished ones waiting to be written (see PageWorkers) rather than by a single page, plus
// what each worker's MuPDF context caches of the document's fonts and images.
inline constexpr int maxPageThreads = 8;

// min(processors this process may run on, maxPageThreads), at least 1.
int automaticThreadCount();

struct EngineOptions {
    int threads = 0;  // 0: automaticThreadCount()
    JPEGOptions jpeg;
    std::size_t memoryPerPage = pageMemoryLimit;  // what each worker's MuPDF context may hold
    // When set, receives how many times a successful run opened the source (for the
    // engine's tests).
    int* documentsOpened = nullptr;
    // Called on a worker as each page is rendered or fails (see PageWorkers::Job).
    std::function<void(int index)> pageFinished;
};

// Compresses in this process, as compressHere describes, with its workings chosen: the
// engine's tests and benchmarks compare them.
Made compressPages(const Source& source, FileHandle output, const Settings& settings,
                   const FirstPageJPEG& firstPageJPEG, const Progress& progress, std::stop_token stop,
                   const EngineOptions& options);
// The same over a source already opened (the engine process's, handed to it).
Made compressPages(std::shared_ptr<const SourceFile> source, FileHandle output, const Settings& settings,
                   const FirstPageJPEG& firstPageJPEG, const Progress& progress, std::stop_token stop,
                   const EngineOptions& options);

}  // namespace quillmote::Compressor
