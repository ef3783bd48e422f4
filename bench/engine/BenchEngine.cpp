// Compresses one PDF with the engine and prints what it cost: pages per second, peak
// memory and output bytes, as one line of key=value pairs for the run script to compare.
//
//   quillmote-bench-engine SOURCE OUTPUT PRESET [--threads=K] [--render-only]
//                          [--no-optimize] [--no-grey] [--progressive] [--keep-text] [--mixed]
//
// PRESET is lowSize, balanced, high or DPI:QUALITY (144:0.75). --threads=K renders K pages
// at once (default: the engine's own choice). --render-only renders and encodes every page
// and writes nothing, on K threads each with its own copy of the document taking the next
// page as soon as it is done with one (one thread without --threads): the limit the
// engine's own overhead is measured against. --no-optimize, --no-grey and --progressive
// change the JPEG coding, to measure what each choice is worth; --keep-text makes a copy
// that keeps the source's text, to measure what that costs; --mixed makes the smaller of that
// copy and a mixed one, and says which it kept ("mixed", "picture_pages"). "busy" is CPU seconds over threads
// x wall seconds; "steal" is the time the processors this may run on spent on other virtual machines
// meanwhile, and "busy_unstolen" the CPU seconds over what the threads could have had of the wall time once
// that is taken off.

#include "compressor/Compressor.h"
#include "compressor/engine/EngineOptions.h"
#include "compressor/engine/SourceDocument.h"
#include "compressor/engine/SourceFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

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

double allowedProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    return sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
}

// Seconds the processors this process may run on have spent running other virtual machines.
double stealSeconds() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return 0;
    std::FILE* stat = std::fopen("/proc/stat", "r");
    if (!stat)
        return 0;
    long long ticks = 0;
    char line[512];
    while (std::fgets(line, sizeof line, stat)) {
        int cpu = 0;
        long long user, nice, system, idle, iowait, irq, softirq, steal;
        if (std::sscanf(line, "cpu%d %lld %lld %lld %lld %lld %lld %lld %lld", &cpu, &user, &nice, &system,
                        &idle, &iowait, &irq, &softirq, &steal) == 9 &&
            cpu >= 0 && cpu < CPU_SETSIZE && CPU_ISSET(cpu, &allowed))
            ticks += steal;
    }
    std::fclose(stat);
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double cpuSeconds(const rusage& u) {
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Every page rendered and encoded on `threads` threads, nothing kept but the byte count.
std::int64_t renderOnly(const QString& source, const Compressor::Settings& settings,
                        const Compressor::JPEGOptions& jpeg, int threads, std::int64_t* bytes) {
    const auto file = Compressor::SourceFile::open(source);
    const int count = Compressor::SourceDocument::open(file).pageCount();
    std::atomic<int> next = 0;
    std::atomic<std::int64_t> total = 0;
    std::atomic<bool> failed = false;
    {
        std::vector<std::jthread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&] {
                try {
                    const auto document = Compressor::SourceDocument::open(file);
                    for (int i = next++; i < count; i = next++)
                        total += document.render(i, settings, jpeg).image.jpeg.size();
                } catch (...) {
                    failed = true;
                }
            });
        }
    }
    if (failed)
        throw std::runtime_error("a page failed");
    *bytes = total;
    return count;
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
            "[--no-optimize] [--no-grey] [--progressive] [--keep-text] [--mixed]\n",
            argv[0]);
        return 2;
    }
    settings->keepText = args.contains("--keep-text");
    settings->mixedPages = args.contains("--mixed");
    const bool onlyRender = args.contains("--render-only");
    const Compressor::EngineOptions options = optionsFrom(args);
    const int threads =
        options.threads > 0 ? options.threads : (onlyRender ? 1 : Compressor::automaticThreadCount());
    const double cpuBefore = cpuSeconds(usage());
    const double stealBefore = stealSeconds();
    const auto started = std::chrono::steady_clock::now();
    std::int64_t pages = 0;
    std::int64_t bytes = 0;
    Compressor::Made made;
    try {
        if (onlyRender) {
            pages = renderOnly(args[1], *settings, options.jpeg, threads, &bytes);
        } else {
            made = Compressor::compressPages(args[1], FileHandle::createExclusive(args[2]), *settings, {}, {},
                                             {}, options);
            pages = made.pageCount;
            bytes = QFileInfo(args[2]).size();
        }
    } catch (...) {
        std::fprintf(stderr, "the engine failed on %s\n", argv[1]);
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const rusage after = usage();
    const double cpu = cpuSeconds(after) - cpuBefore;
    // Only as many processors as threads count: the others' steal took nothing from them.
    const double stolen = (stealSeconds() - stealBefore) * std::min(1.0, threads / allowedProcessors());
    std::printf(
        "threads=%d pages=%lld seconds=%.3f cpu_seconds=%.3f pages_per_second=%.2f busy=%.2f steal=%.2f "
        "busy_unstolen=%.2f peak_kb=%ld output_bytes=%lld mixed=%d picture_pages=%lld\n",
        threads, static_cast<long long>(pages), seconds, cpu, pages / seconds, cpu / (threads * seconds),
        stolen, cpu / std::max(threads * seconds - stolen, 1e-3), after.ru_maxrss,
        static_cast<long long>(bytes), made.mixed ? 1 : 0, static_cast<long long>(made.picturePages));
    if (!made.mixedNote.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(made.mixedNote));
    return 0;
}
