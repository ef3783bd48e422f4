#include "compressor/Compressor.h"

#include "compressor/engine/EngineOptions.h"
#include "compressor/engine/MixedCandidate.h"
#include "compressor/engine/OutputDocument.h"
#include "compressor/engine/PageWorkers.h"
#include "compressor/engine/SourceDocument.h"
#include "compressor/engine/SourceFile.h"
#include "compressor/engine/Writer.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

namespace quillmote::Compressor {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto progressInterval = std::chrono::milliseconds(100);

// Writes every page in order as the workers finish them. Cancellation is tested before
// each page is started (by the workers) and before each is written (here); a failed write
// surfaces after the page during which it happened; the first failure in page order is
// the one thrown, since pages are taken in order. A page written within 100 ms of the
// last report is reported once those 100 ms are over, if the next page is not ready by
// then: the count shown never lags the file by more than that.
void writePages(PageWorkers& workers, int count, OutputDocument* document, const Writer& writer,
                MixedCandidate& mixed, const FirstPageJPEG& firstPageJPEG, const Progress& progress,
                const std::stop_token& stop) {
    auto lastReport = Clock::now();
    int reported = 0;
    const auto report = [&](int done, Clock::time_point now) {
        lastReport = now;
        reported = done;
        if (progress)
            progress(done, count);
    };
    for (int page = 1; page <= count; ++page) {
        std::optional<RenderedPage> rendered;
        while (!(rendered =
                     workers.take(page - 1, page - 1 > reported ? std::optional(lastReport + progressInterval)
                                                                : std::nullopt)))
            report(page - 1, Clock::now());
        if (stop.stop_requested())
            throw Cancelled{};
        if (document)
            document->addPage(rendered->image, rendered->width, rendered->height, rendered->links,
                              rendered->text);
        if (writer.error())
            throw *writer.error();
        mixed.offer(page - 1, *rendered);
        if (page == 1 && firstPageJPEG)
            firstPageJPEG(rendered->image.jpeg);
        const auto now = Clock::now();
        if (page == count || now - lastReport >= progressInterval)
            report(page, now);
    }
}

// The copy of pictures after all, when it was given up for a mixed copy that then failed or
// came out bigger than it could have been: every page drawn again, with no callbacks, as
// they have had their say.
Made picturesAfterAll(const std::shared_ptr<const SourceFile>& source, FileHandle file,
                      const Settings& settings, std::stop_token stop, const EngineOptions& options,
                      const QString& why) {
    if (ftruncate(file.fd(), 0) != 0 || lseek(file.fd(), 0, SEEK_SET) != 0)
        throw FileError::fromErrno(errno);
    Settings pictures = settings;
    pictures.mixedPages = false;
    Made made = compressPages(source, std::move(file), pictures, {}, {}, std::move(stop), options);
    made.mixedNote = why;
    return made;
}

}  // namespace

int automaticThreadCount() {
    // The processors this process may run on (taskset, cgroup cpusets), not all the
    // machine has: more workers than that take turns on them and finish their pages late
    // and all at once.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                               ? CPU_COUNT(&allowed)
                               : static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(processors, 1, maxPageThreads);
}

Made compressPages(const Source& source, FileHandle output, const Settings& settings,
                   const FirstPageJPEG& firstPageJPEG, const Progress& progress, std::stop_token stop,
                   const EngineOptions& options) {
    return compressPages(SourceFile::open(source.path, source.password), std::move(output), settings,
                         firstPageJPEG, progress, std::move(stop), options);
}

Made compressPages(std::shared_ptr<const SourceFile> sourceFile, FileHandle output, const Settings& settings,
                   const FirstPageJPEG& firstPageJPEG, const Progress& progress, std::stop_token stop,
                   const EngineOptions& options) {
    // Owned here so that it is closed before this returns or throws, whatever happens.
    FileHandle file = std::move(output);
    SourceDocument document = SourceDocument::open(sourceFile);
    const int count = document.pageCount();
    if (progress)
        progress(0, count);

    MixedCandidate mixed;
    const auto undrawn = std::make_shared<UndrawnPages>();
    bool picturesGivenUp = false;
    Writer writer(file);
    // The outline and the rest are read before the workers take the document over.
    const auto copy = settings.keepText
                          ? std::make_unique<OutputDocument>(writer, count, document.readExtras(stop))
                          : std::make_unique<OutputDocument>(writer);
    OutputDocument& out = *copy;
    try {
        // Each further worker would pay again for a document that could only be opened by
        // reading all of it: such a document is rendered by the worker that opened it.
        const int wanted = options.threads > 0 ? options.threads : automaticThreadCount();
        const int threads = document.wasRepaired() ? 1 : std::min(wanted, count);
        PageWorkers workers({sourceFile, count, settings, options.jpeg, options.memoryPerPage, stop,
                             options.pageFinished, undrawn},
                            std::move(document), threads);
        // Weighed here, while the workers draw the first pages.
        if (settings.mixedPages) {
            mixed.prepare(sourceFile, settings, options.jpeg);
            picturesGivenUp = mixed.leavesPagesUndrawn(*sourceFile, *undrawn);
        }
        writePages(workers, count, picturesGivenUp ? nullptr : &out, writer, mixed, firstPageJPEG, progress,
                   stop);
        // Every page was read from the file as it was opened, but a copy of a file that has
        // since been rewritten or replaced is a copy of neither version the user knows.
        if (sourceFile->changed())
            throw Failure{Failure::Kind::Damaged, QStringLiteral("the source changed while it was read")};
    } catch (...) {
        // Whatever stopped the loop, the pages already written make a complete document.
        out.finish();
        throw;
    }
    if (options.documentsOpened)
        *options.documentsOpened = sourceFile->documentsOpened();
    out.finish();
    if (writer.error())
        throw *writer.error();
    Made made{count, false, count, mixed.note, 0};
    if (mixed.copy) {
        if (stop.stop_requested())
            throw Cancelled{};
        made = picturesGivenUp ? mixed.keepInstead(file, count) : mixed.keepIfSmaller(file, count);
    }
    if (picturesGivenUp && !made.mixed)
        return picturesAfterAll(sourceFile, std::move(file), settings, stop, options, made.mixedNote);
    file.closeQuietly();
    return made;
}

}  // namespace quillmote::Compressor
