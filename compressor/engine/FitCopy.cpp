#include "compressor/engine/FitCopy.h"

#include "compressor/engine/FitLadder.h"
#include "compressor/engine/FitSearch.h"
#include "compressor/engine/PageWorkers.h"
#include "compressor/engine/ScratchFile.h"
#include "compressor/engine/SourceDocument.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <vector>

namespace quillmote::Compressor {

namespace {

// The proxy's resolution: a sixteenth of Balanced's pixels, so that drawing every page at
// it costs little beside a copy, yet each page's share of the file shows.
constexpr double proxyDPI = 36;
constexpr double proxyQuality = 0.75;
// Pages drawn at each rung asked about, one from the middle of each of as many stretches
// of the document.
constexpr int samplePages = 12;
// What the pages drawn at the rungs asked about may hold to be written as the copy of one
// of them, when they are all of the document's pages: the JPEGs, at most this much of them.
constexpr std::int64_t drawnPagesBudget = std::int64_t{48} << 20;

std::int64_t sum(const std::vector<std::int64_t>& bytes) {
    return std::accumulate(bytes.begin(), bytes.end(), std::int64_t{0});
}

// The middles of `count` equal stretches of `pages` pages, or every page when there are
// no more than that.
std::vector<int> samplesOf(int pages, int count) {
    std::vector<int> samples;
    const int taken = std::min(pages, count);
    for (int i = 0; i < taken; ++i)
        samples.push_back(static_cast<int>((2 * static_cast<std::int64_t>(i) + 1) * pages / (2 * taken)));
    return samples;
}

Settings atRung(const Settings& settings, const Rung& rung) {
    Settings at = settings;
    at.dpi = rung.dpi;
    at.jpegQuality = rung.jpegQuality;
    at.targetSize.reset();
    return at;
}

}  // namespace

EngineFitProbe::EngineFitProbe(const std::shared_ptr<const SourceFile>& source, FileHandle& file,
                               const Settings& settings, const FirstPageJPEG& firstPageJPEG,
                               const Progress& progress, std::stop_token stop, const EngineOptions& options)
    : source_(source),
      file_(file),
      settings_(settings),
      firstPageJPEG_(firstPageJPEG),
      progress_(progress),
      stop_(std::move(stop)),
      options_(options) {}

EngineFitProbe::~EngineFitProbe() = default;

FitEstimate EngineFitProbe::estimate(int rung) {
    if (const auto known = estimates_.find(rung); known != estimates_.end())
        return known->second;
    const Proxies& proxies = proxiesOfPages();
    std::int64_t samplesAtProxy = 0;
    for (const int page : samples_)
        samplesAtProxy += proxies.pictureBytes[static_cast<std::size_t>(page)];
    const double scale =
        static_cast<double>(samplesAt(rung)) / static_cast<double>(std::max<std::int64_t>(samplesAtProxy, 1));
    const FitEstimate estimate{proxies.fixedBytes,
                               std::llround(scale * static_cast<double>(sum(proxies.pictureBytes)))};
    estimates_.emplace(rung, estimate);
    return estimate;
}

FitCopy EngineFitProbe::make(int rung) {
    emptyFile(file_);
    std::vector<std::int64_t> pictureBytes;
    EngineOptions options = options_;
    options.pictureBytes = &pictureBytes;
    if (const auto drawn = drawn_.find(rung); drawn != drawn_.end())
        options.drawnPages = drawn->second;
    made_ = compressInto(source_, file_, atRung(settings_, fitLadder()[static_cast<std::size_t>(rung)]),
                         firstPageJPEG_, progress_, stop_, options);
    return {sizeOf(file_), sum(pictureBytes)};
}

const EngineFitProbe::Proxies& EngineFitProbe::proxiesOfPages() {
    if (proxies_)
        return *proxies_;
    FileHandle scratch = scratchFile("quillmote-fit-proxy");
    Settings proxy = atRung(settings_, {proxyDPI, proxyQuality});
    proxy.mixedPages = false;
    const Progress finding = [this](std::int64_t done, std::int64_t count, Stage) {
        if (progress_)
            progress_(done, count, Stage::FindingSize);
    };
    std::vector<std::int64_t> pictureBytes;
    EngineOptions options = options_;
    options.pictureBytes = &pictureBytes;
    options.documentsOpened = nullptr;
    const Made made = compressInto(source_, scratch, proxy, {}, finding, stop_, options);
    const std::int64_t pictures = sum(pictureBytes);
    proxies_ = Proxies{std::move(pictureBytes), std::max<std::int64_t>(sizeOf(scratch) - pictures, 0)};
    samples_ = samplesOf(static_cast<int>(made.pageCount), samplePages);
    return *proxies_;
}

std::int64_t EngineFitProbe::samplesAt(int rung) {
    SourceDocument document = SourceDocument::open(source_);
    const int count = document.pageCount();
    std::vector<bool> skipped(static_cast<std::size_t>(count), true);
    for (const int page : samples_)
        skipped[static_cast<std::size_t>(page)] = false;
    const auto undrawn = std::make_shared<UndrawnPages>();
    undrawn->set(std::move(skipped));
    // Samples that are every page are drawn as the copy's own would be, so that the copy at
    // this rung, if it is made, takes them as they are.
    const bool everyPage = static_cast<int>(samples_.size()) == count;
    Settings pictures = atRung(settings_, fitLadder()[static_cast<std::size_t>(rung)]);
    pictures.keepText = everyPage && settings_.keepText;
    pictures.mixedPages = false;
    const int wanted = options_.threads > 0 ? options_.threads : automaticThreadCount();
    const int threads = document.wasRepaired() ? 1 : std::min(wanted, static_cast<int>(samples_.size()));
    PageWorkers workers({source_,
                         samples_.back() + 1,
                         pictures,
                         options_.jpeg,
                         options_.memoryPerPage,
                         stop_,
                         options_.pageFinished,
                         undrawn,
                         {}},
                        std::move(document), threads);
    std::int64_t bytes = 0;
    std::vector<RenderedPage> drawn;
    for (int page = 0; page <= samples_.back(); ++page) {
        RenderedPage rendered = *workers.take(page);
        bytes += rendered.image.jpeg.size();
        if (everyPage)
            drawn.push_back(std::move(rendered));
    }
    if (everyPage && drawnBytes_ + bytes <= drawnPagesBudget) {
        drawnBytes_ += bytes;
        drawn_.emplace(rung, std::make_shared<const std::vector<RenderedPage>>(std::move(drawn)));
    }
    return bytes;
}

Made compressToFit(const std::shared_ptr<const SourceFile>& source, FileHandle& file,
                   const Settings& settings, const FirstPageJPEG& firstPageJPEG, const Progress& progress,
                   std::stop_token stop, const EngineOptions& options) {
    const std::span<const Rung> ladder = fitLadder();
    EngineFitProbe probe(source, file, settings, firstPageJPEG, progress, std::move(stop), options);
    const FitOutcome outcome = searchFit(static_cast<int>(ladder.size()), *settings.targetSize, probe);
    Made made = probe.made();
    const Rung& rung = ladder[static_cast<std::size_t>(outcome.rung)];
    made.fit = Fit{rung.dpi, rung.jpegQuality, *settings.targetSize, outcome.fits};
    return made;
}

}  // namespace quillmote::Compressor
