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
// What the copies of a short document made while estimating may hold in memory, to be put
// in place when one of them is chosen: past this, a copy chosen is made again.
constexpr std::int64_t copiesInMemoryBudget = std::int64_t{48} << 20;

// How a page's picture grows from one rung to another, as fitted to pages of text,
// drawings and photographs of the corpus: with a power of the resolution (between the
// square of it, the count of blocks, and the resolution itself, the length of the edges
// each shows), and a little with the quality, which falls with the resolution down the
// ladder. Pages of text and drawings keep to it within a tenth or two and photographs grow
// faster; the level drawn from the proxies may be off by a third. The search therefore
// fits both to the estimates it asks for.
constexpr double resolutionPower = 1.64;
constexpr double qualityGrowth = 0.7;
// What a page's JPEG takes whatever the rung: its markers, quantization and Huffman tables.
constexpr std::int64_t pictureHeaderBytes = 160;

double growth(const Rung& rung) {
    return std::pow(rung.dpi, resolutionPower) * std::exp(qualityGrowth * rung.jpegQuality);
}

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
    if (pageCount() <= samplePages) {
        const FitEstimate estimate = copyInMemory(rung);
        estimates_.emplace(rung, estimate);
        return estimate;
    }
    const Pages& proxies = proxiesOfPages();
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

std::optional<std::int64_t> EngineFitProbe::forecast(int rung) {
    const Pages& basis = forecastBasis();
    const double grown = growth(fitLadder()[static_cast<std::size_t>(rung)]) / growth(basis.rung);
    double bytes = static_cast<double>(basis.fixedBytes);
    for (const std::int64_t picture : basis.pictureBytes) {
        const std::int64_t header = std::min(picture, pictureHeaderBytes);
        bytes += static_cast<double>(header) + grown * static_cast<double>(picture - header);
    }
    return std::llround(bytes);
}

const EngineFitProbe::Pages& EngineFitProbe::forecastBasis() {
    if (pageCount() > samplePages)
        return proxiesOfPages();
    // A short document's copy at the floor: the cheapest to make, and one the search may keep.
    const int floor = static_cast<int>(fitLadder().size()) - 1;
    estimate(floor);
    return floorPages_;
}

FitCopy EngineFitProbe::make(int rung) {
    if (const auto kept = copies_.find(rung); kept != copies_.end()) {
        const CopyInMemory& copy = kept->second;
        // As a copy made now would be: of a source that still is what was read.
        if (source_->changed())
            throw Failure{Failure::Kind::Damaged, QStringLiteral("the source changed while it was read")};
        copyContents(file_, copy.file);
        made_ = copy.made;
        if (progress_)
            progress_(0, made_.pageCount, Stage::Pages);
        if (firstPageJPEG_ && !copy.firstPageJPEG.isEmpty())
            firstPageJPEG_(copy.firstPageJPEG);
        if (progress_)
            progress_(made_.pageCount, made_.pageCount, Stage::Pages);
        return {sizeOf(file_), copy.pictureBytes};
    }
    emptyFile(file_);
    std::vector<std::int64_t> pictureBytes;
    EngineOptions options = options_;
    options.pictureBytes = &pictureBytes;
    made_ = compressInto(source_, file_, atRung(settings_, fitLadder()[static_cast<std::size_t>(rung)]),
                         firstPageJPEG_, progress_, stop_, options);
    return {sizeOf(file_), sum(pictureBytes)};
}

int EngineFitProbe::pageCount() {
    if (!pageCount_)
        pageCount_ = countPDFPages(*source_);
    return *pageCount_;
}

EngineFitProbe::ScratchCopy EngineFitProbe::scratchCopy(const char* name, const Rung& rung,
                                                        const FirstPageJPEG& firstPageJPEG) {
    ScratchCopy copy{scratchFile(name), {}, {}};
    Settings pictures = atRung(settings_, rung);
    pictures.mixedPages = false;
    const Progress finding = [this](std::int64_t done, std::int64_t count, Stage) {
        if (progress_)
            progress_(done, count, Stage::FindingSize);
    };
    EngineOptions options = options_;
    options.pictureBytes = &copy.pictureBytes;
    options.documentsOpened = nullptr;
    copy.made = compressInto(source_, copy.file, pictures, firstPageJPEG, finding, stop_, options);
    return copy;
}

FitEstimate EngineFitProbe::copyInMemory(int rung) {
    QByteArray firstPage;
    ScratchCopy copy = scratchCopy("quillmote-fit-estimate", fitLadder()[static_cast<std::size_t>(rung)],
                                   [&firstPage](const QByteArray& jpeg) { firstPage = jpeg; });
    const std::int64_t bytes = sizeOf(copy.file);
    const std::int64_t picturesBytes = sum(copy.pictureBytes);
    if (rung == static_cast<int>(fitLadder().size()) - 1)
        floorPages_ = Pages{copy.pictureBytes, bytes - picturesBytes, fitLadder().back()};
    // A mixed copy is made from the source itself, whatever its pictures.
    if (!settings_.mixedPages && copiesBytes_ + bytes <= copiesInMemoryBudget) {
        copiesBytes_ += bytes;
        copies_.emplace(rung, CopyInMemory{std::move(copy.file), copy.made, firstPage, picturesBytes});
    }
    return {bytes - picturesBytes, picturesBytes};
}

const EngineFitProbe::Pages& EngineFitProbe::proxiesOfPages() {
    if (proxies_)
        return *proxies_;
    ScratchCopy copy = scratchCopy("quillmote-fit-proxy", {proxyDPI, proxyQuality}, {});
    const std::int64_t pictures = sum(copy.pictureBytes);
    proxies_ = Pages{std::move(copy.pictureBytes),
                     std::max<std::int64_t>(sizeOf(copy.file) - pictures, 0),
                     {proxyDPI, proxyQuality}};
    samples_ = samplesOf(static_cast<int>(copy.made.pageCount), samplePages);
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
    Settings pictures = atRung(settings_, fitLadder()[static_cast<std::size_t>(rung)]);
    pictures.keepText = false;
    pictures.mixedPages = false;
    const int wanted = options_.threads > 0 ? options_.threads : automaticThreadCount();
    const int threads = document.wasRepaired() ? 1 : std::min(wanted, static_cast<int>(samples_.size()));
    PageWorkers workers({source_, samples_.back() + 1, pictures, options_.jpeg, options_.memoryPerPage, stop_,
                         options_.pageFinished, undrawn},
                        std::move(document), threads);
    const auto sampleCount = static_cast<std::int64_t>(samples_.size());
    if (progress_)
        progress_(0, sampleCount, Stage::FindingSize);
    std::int64_t bytes = 0;
    std::int64_t drawn = 0;
    for (int page = 0; page <= samples_.back(); ++page) {
        bytes += workers.take(page)->image.jpeg.size();
        if (progress_ && std::binary_search(samples_.begin(), samples_.end(), page))
            progress_(++drawn, sampleCount, Stage::FindingSize);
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
