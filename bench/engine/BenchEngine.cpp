// Compresses one PDF with the engine and prints what it cost: pages per second, peak
// memory and output bytes, as one line of key=value pairs for the run script to compare.
//
//   quillmote-bench-engine SOURCE OUTPUT PRESET [--threads=K] [--render-only]
//                          [--no-optimize] [--no-grey] [--progressive] [--keep-text]
//
// PRESET is lowSize, balanced, high or DPI:QUALITY (144:0.75). --threads=K renders K pages
// at once (default: the engine's own choice). --render-only renders and encodes every page
// on one thread and writes nothing: the limit the engine's own overhead is measured
// against. The next three change the JPEG coding, to measure what each choice is worth;
// --keep-text makes a copy that keeps the source's text, to measure what that costs.

#include "compressor/Compressor.h"
#include "compressor/engine/EngineOptions.h"
#include "compressor/engine/SourceDocument.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <sys/resource.h>
#include <chrono>
#include <cstdio>
#include <optional>

using namespace quillmote;

namespace {

std::optional<Compressor::Settings> presetNamed(const QString& name) {
    if (name == "lowSize")
        return Compressor::Settings{96, 0.55};
    if (name == "balanced")
        return Compressor::Settings{144, 0.75};
    if (name == "high")
        return Compressor::Settings{200, 0.88};
    const QStringList parts = name.split(':');
    bool dpiOk = false;
    bool qualityOk = false;
    if (parts.size() == 2) {
        const Compressor::Settings s{parts[0].toDouble(&dpiOk), parts[1].toDouble(&qualityOk)};
        if (dpiOk && qualityOk)
            return s;
    }
    return std::nullopt;
}

rusage usage() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u;
}

double cpuSeconds(const rusage& u) {
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

std::int64_t renderOnly(const QString& source, const Compressor::Settings& settings,
                        const Compressor::JPEGOptions& jpeg, std::int64_t* bytes) {
    const auto document = Compressor::SourceDocument::open(source);
    for (int i = 0; i < document.pageCount(); ++i)
        *bytes += document.render(i, settings, jpeg).image.jpeg.size();
    return document.pageCount();
}

Compressor::EngineOptions optionsFrom(const QStringList& args) {
    Compressor::EngineOptions options;
    for (const QString& arg : args) {
        if (arg.startsWith("--threads="))
            options.threads = arg.mid(10).toInt();
    }
    options.jpeg.optimizeCoding = !args.contains("--no-optimize");
    options.jpeg.greyWhenPossible = !args.contains("--no-grey");
    options.jpeg.progressive = args.contains("--progressive");
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto settings = args.size() >= 4 ? presetNamed(args[3]) : std::nullopt;
    if (!settings) {
        std::fprintf(
            stderr,
            "usage: %s SOURCE OUTPUT lowSize|balanced|high|DPI:QUALITY [--threads=K] [--render-only] "
            "[--no-optimize] [--no-grey] [--progressive] [--keep-text]\n",
            argv[0]);
        return 2;
    }
    settings->keepText = args.contains("--keep-text");
    const bool onlyRender = args.contains("--render-only");
    const Compressor::EngineOptions options = optionsFrom(args);
    const double cpuBefore = cpuSeconds(usage());
    const auto started = std::chrono::steady_clock::now();
    std::int64_t pages = 0;
    std::int64_t bytes = 0;
    try {
        if (onlyRender) {
            pages = renderOnly(args[1], *settings, options.jpeg, &bytes);
        } else {
            pages = Compressor::compressPages(args[1], FileHandle::createExclusive(args[2]), *settings, {},
                                              {}, {}, options);
            bytes = QFileInfo(args[2]).size();
        }
    } catch (...) {
        std::fprintf(stderr, "the engine failed on %s\n", argv[1]);
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const rusage after = usage();
    std::printf(
        "threads=%d pages=%lld seconds=%.3f cpu_seconds=%.3f pages_per_second=%.2f peak_kb=%ld "
        "output_bytes=%lld\n",
        onlyRender ? 1 : (options.threads > 0 ? options.threads : Compressor::automaticThreadCount()),
        static_cast<long long>(pages), seconds, cpuSeconds(after) - cpuBefore, pages / seconds,
        after.ru_maxrss, static_cast<long long>(bytes));
    return 0;
}
