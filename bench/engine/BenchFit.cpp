// Makes copies that fit under a size and prints, per document and target, what came of it:
//
//   quillmote-bench-fit [--keep-text] [--mixed] [--balanced-targets] [--rounds=N] PDF...
//
// The targets are 50%, 25% and 10% of each source, and of its Balanced copy where that is
// smaller (or always, with --balanced-targets: a document of text, whose copies of pictures
// are larger than it, is then asked to fit too). Per target: the copy's bytes, whether it fits (at most the
// target; "none" when it does not and is the lowest rung's, so that no copy could), whether it uses the
// budget (at least 85% of the target, or made at the top rung), the rung, the full copies made, and its time
// against one Balanced copy, in CPU seconds and in wall seconds, each the least of N rounds (3). Per
// document: the estimator's error, its estimate at Balanced's rung against the Balanced copy of pictures.
// Last, how many copies that could fit do, use the budget and take at most 2.2 times a Balanced copy's CPU
// seconds.

#include "compressor/Compressor.h"
#include "compressor/engine/EngineOptions.h"
#include "compressor/engine/FitCopy.h"
#include "compressor/engine/FitLadder.h"
#include "compressor/engine/ScratchFile.h"
#include "compressor/engine/SourceFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace quillmote;
using namespace quillmote::Compressor;

namespace {

struct Timing {
    double cpu = 0;
    double wall = 0;
};

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Copy {
    Made made;
    std::int64_t bytes = 0;
    Timing timing;
    int passes = 0;  // the copies begun, each starting with its first report of pages
};

// The copy in a descriptor of its own that stays open for its size to be read.
Copy compressOnce(const QString& source, const Settings& settings) {
    FileHandle file = scratchFile("quillmote-bench-fit");
    const int kept = dup(file.fd());
    const double cpu = cpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    int passes = 0;
    const Progress counting = [&passes](std::int64_t done, std::int64_t, Stage stage) {
        if (done == 0 && stage == Stage::Pages)
            ++passes;
    };
    Made made = compressPages(source, std::move(file), settings, {}, counting, {}, {});
    const Timing timing{cpuSeconds() - cpu,
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count()};
    const FileHandle copy(kept);
    return {std::move(made), sizeOf(copy), timing, passes};
}

// The least time of `rounds` runs.
Copy compressTimed(const QString& source, const Settings& settings, int rounds) {
    Copy best = compressOnce(source, settings);
    for (int round = 1; round < rounds; ++round) {
        const Copy again = compressOnce(source, settings);
        best.timing.cpu = std::min(best.timing.cpu, again.timing.cpu);
        best.timing.wall = std::min(best.timing.wall, again.timing.wall);
    }
    return best;
}

int balancedRung() {
    const auto ladder = fitLadder();
    const auto at = std::find(ladder.begin(), ladder.end(), Rung{144, 0.75});
    return static_cast<int>(at - ladder.begin());
}

double estimatorError(const QString& source, const Settings& settings, std::int64_t balancedBytes) {
    FileHandle scratch = scratchFile("quillmote-bench-fit");
    const auto file = SourceFile::open(source);
    const Progress none;
    const EngineOptions options;
    EngineFitProbe probe(file, scratch, settings, {}, none, {}, options);
    const double estimate = static_cast<double>(probe.estimate(balancedRung()).total());
    return estimate / static_cast<double>(balancedBytes) - 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    Settings base;
    base.keepText = args.removeAll(QStringLiteral("--keep-text")) > 0;
    base.mixedPages = args.removeAll(QStringLiteral("--mixed")) > 0;
    const bool balancedTargets = args.removeAll(QStringLiteral("--balanced-targets")) > 0;
    int rounds = 3;
    for (const QString& arg : QStringList(args)) {
        if (arg.startsWith(QStringLiteral("--rounds="))) {
            rounds = std::max(1, arg.mid(9).toInt());
            args.removeAll(arg);
        }
    }
    if (args.isEmpty()) {
        std::fprintf(
            stderr,
            "usage: quillmote-bench-fit [--keep-text] [--mixed] [--balanced-targets] [--rounds=N] PDF...\n");
        return 2;
    }
    int couldFit = 0;
    int fitted = 0;
    int usedBudget = 0;
    int inTime = 0;
    int copies = 0;
    const auto ladder = fitLadder();
    std::printf("%-36s %-10s %10s %10s %5s %6s %11s %6s %8s %8s\n", "document", "target", "bytes", "target_b",
                "fits", "budget", "rung", "passes", "cpu_x", "wall_x");
    for (const QString& path : args) {
        const QString name = QFileInfo(path).fileName();
        try {
            const std::int64_t sourceBytes = QFileInfo(path).size();
            Settings balanced = base;
            const Copy reference = compressTimed(path, balanced, rounds);
            std::vector<std::pair<QString, std::int64_t>> targets;
            for (const int percent : {50, 25, 10})
                targets.emplace_back(QStringLiteral("%1%src").arg(percent), sourceBytes * percent / 100);
            if (balancedTargets || reference.bytes < sourceBytes)
                for (const int percent : {50, 25, 10})
                    targets.emplace_back(QStringLiteral("%1%bal").arg(percent),
                                         reference.bytes * percent / 100);
            for (const auto& [label, target] : targets) {
                Settings fit = base;
                fit.targetSize = target;
                const Copy copy = compressTimed(path, fit, rounds);
                const Fit& f = *copy.made.fit;
                const bool fits = copy.bytes <= target;
                const bool top = Rung{f.dpi, f.jpegQuality} == ladder.front();
                const bool usesBudget = fits && (copy.bytes >= target * 85 / 100 || top);
                QString fitsText = fits ? QStringLiteral("yes") : QStringLiteral("no");
                const bool noneCould = !fits && Rung{f.dpi, f.jpegQuality} == ladder.back();
                if (noneCould)
                    fitsText = QStringLiteral("none");
                const double cpuRatio = copy.timing.cpu / std::max(reference.timing.cpu, 1e-6);
                ++copies;
                couldFit += noneCould ? 0 : 1;
                fitted += fits ? 1 : 0;
                usedBudget += usesBudget ? 1 : 0;
                inTime += !noneCould && cpuRatio <= 2.2 ? 1 : 0;
                std::printf("%-36s %-10s %10lld %10lld %5s %6s %5.0f/%.2f %6d %8.2f %8.2f\n",
                            qPrintable(name), qPrintable(label), static_cast<long long>(copy.bytes),
                            static_cast<long long>(target), qPrintable(fitsText),
                            fits ? (usesBudget ? "yes" : "no") : "-", f.dpi, f.jpegQuality, copy.passes,
                            copy.timing.cpu / std::max(reference.timing.cpu, 1e-6),
                            copy.timing.wall / std::max(reference.timing.wall, 1e-6));
            }
            Settings pictures = balanced;
            pictures.mixedPages = false;
            const std::int64_t picturesBytes =
                base.mixedPages ? compressOnce(path, pictures).bytes : reference.bytes;
            std::printf(
                "%-36s estimator error at Balanced: %+.1f%% (copy of pictures %lld bytes; Balanced copy "
                "%.3f s CPU, %.3f s wall)\n",
                qPrintable(name), 100 * estimatorError(path, pictures, picturesBytes),
                static_cast<long long>(picturesBytes), reference.timing.cpu, reference.timing.wall);
        } catch (const Failure& failure) {
            std::printf("%-36s skipped: %s\n", qPrintable(name), qPrintable(failure.reason));
        }
    }
    std::printf(
        "\n%d copies; %d could fit, %d fit; %d use the budget; %d of those that could fit within 2.2x a "
        "Balanced copy's CPU seconds\n",
        copies, couldFit, fitted, usedBudget, inTime);
    return 0;
}
