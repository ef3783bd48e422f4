#include "compressor/Compressor.h"

#include "compressor/OutputDocument.h"
#include "compressor/SourceDocument.h"
#include "compressor/Writer.h"

#include <chrono>

namespace quillmote::Compressor {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto progressInterval = std::chrono::milliseconds(100);

// Adds every page in order, checking for cancellation before each one and for a failed
// write after each one, so that a failure surfaces after the page during which it happened.
void addPages(const SourceDocument& source, OutputDocument& document, const Writer& writer,
              const Quality::Settings& settings, const FirstPageJPEG& firstPageJPEG, const Progress& progress,
              const std::stop_token& stop) {
    const int count = source.pageCount();
    auto lastReport = Clock::now();
    for (int page = 1; page <= count; ++page) {
        if (stop.stop_requested())
            throw Cancelled{};
        const RenderedPage rendered = source.render(page - 1, settings);
        document.addPage(rendered.image, rendered.width, rendered.height);
        if (writer.error())
            throw *writer.error();
        if (page == 1 && firstPageJPEG)
            firstPageJPEG(rendered.image.jpeg);
        const auto now = Clock::now();
        if (page == count || now - lastReport >= progressInterval) {
            lastReport = now;
            if (progress)
                progress(page, count);
        }
    }
}

}  // namespace

std::int64_t compressHere(const QString& source, FileHandle output, const Quality::Settings& settings,
                          const FirstPageJPEG& firstPageJPEG, const Progress& progress,
                          std::stop_token stop) {
    // Owned here so that it is closed before this returns or throws, whatever happens.
    FileHandle file = std::move(output);
    const SourceDocument document = SourceDocument::open(source);
    const int count = document.pageCount();
    if (progress)
        progress(0, count);

    Writer writer(file);
    OutputDocument out(writer);
    try {
        addPages(document, out, writer, settings, firstPageJPEG, progress, stop);
    } catch (...) {
        // Whatever stopped the loop, the pages already written make a complete document.
        out.finish();
        throw;
    }
    out.finish();
    if (writer.error())
        throw *writer.error();
    file.closeQuietly();
    return count;
}

std::int64_t countPages(const QString& path) {
    return countPdfPages(path);
}

}  // namespace quillmote::Compressor
