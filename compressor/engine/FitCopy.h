#pragma once

#include "compressor/Compressor.h"
#include "compressor/engine/EngineOptions.h"
#include "compressor/engine/FitLadder.h"
#include "compressor/engine/FitSearch.h"
#include "compressor/engine/SourceFile.h"
#include "core/FileHandle.h"

#include <QByteArray>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace quillmote::Compressor {

// The copy asked to fit under settings.targetSize, made into `file` at the highest rung of
// the ladder that fits (see searchFit), or at its lowest when none does; Made::fit says
// which and whether it fits. Finds the size first: every page drawn at a resolution too low
// to read (a proxy of what it takes), and a dozen pages spread over the document drawn at
// each rung the search asks about, the proxies' total scaled by what those pages took at
// the rung over what their proxies took. A document of no more pages than that is instead
// copied whole, in memory, at each rung asked about: the copy is its own estimate, and the
// copy kept when it is the one chosen. Throws what compressInto throws.
Made compressToFit(const std::shared_ptr<const SourceFile>& source, FileHandle& file,
                   const Settings& settings, const FirstPageJPEG& firstPageJPEG, const Progress& progress,
                   std::stop_token stop, const EngineOptions& options);

// The search's probe over the real engine, as compressToFit uses it; the benchmark asks it
// for estimates to weigh them against real copies. Holds references to what it is given.
class EngineFitProbe final : public FitProbe {
public:
    EngineFitProbe(const std::shared_ptr<const SourceFile>& source, FileHandle& file,
                   const Settings& settings, const FirstPageJPEG& firstPageJPEG, const Progress& progress,
                   std::stop_token stop, const EngineOptions& options);
    ~EngineFitProbe() override;

    // The first call draws every page as a proxy, reported as Stage::FindingSize; each rung
    // asked about once draws the sample pages at it (or copies a short document whole).
    FitEstimate estimate(int rung) override;
    // The pictures of every page at one rung grown to `rung` as pages' pictures commonly
    // grow: the proxies of a long document (the first call draws them, as estimate does),
    // the copy at the floor of a short one (the first call makes it).
    std::optional<std::int64_t> forecast(int rung) override;
    // Empties `file` and makes the copy at `rung` into it, reported page by page, or puts
    // there the copy made at that rung while estimating.
    FitCopy make(int rung) override;

    // What the last copy made holds.
    const Made& made() const { return made_; }

private:
    // What every page drawn at one rung (or at the proxy's resolution) tells: what each
    // picture takes there, and what the rest of the copy takes, which is the same at every rung.
    struct Pages {
        std::vector<std::int64_t> pictureBytes;  // per page
        std::int64_t fixedBytes = 0;
        Rung rung;
    };

    // A copy of a short document made while estimating, with what its run told.
    struct CopyInMemory {
        FileHandle file;
        Made made;
        QByteArray firstPageJPEG;
        std::int64_t pictureBytes = 0;
    };

    // A copy of pictures alone into a scratch file named `name`, at `rung`, its progress
    // reported as Stage::FindingSize, with what each page's picture took.
    struct ScratchCopy {
        FileHandle file;
        Made made;
        std::vector<std::int64_t> pictureBytes;  // per page
    };
    ScratchCopy scratchCopy(const char* name, const Rung& rung, const FirstPageJPEG& firstPageJPEG);

    int pageCount();
    FitEstimate copyInMemory(int rung);
    const Pages& proxiesOfPages();
    // The pages the forecast grows from: the proxies of a long document, the floor's copy of
    // a short one.
    const Pages& forecastBasis();
    // What the sample pages' pictures take at `rung`, drawn side by side as the copy's pages
    // are; the pages between them are skipped.
    std::int64_t samplesAt(int rung);

    const std::shared_ptr<const SourceFile>& source_;
    FileHandle& file_;
    const Settings& settings_;
    const FirstPageJPEG& firstPageJPEG_;
    const Progress& progress_;
    const std::stop_token stop_;
    const EngineOptions& options_;
    std::optional<Pages> proxies_;
    Pages floorPages_;
    std::vector<int> samples_;
    std::optional<int> pageCount_;
    std::map<int, FitEstimate> estimates_;
    std::map<int, CopyInMemory> copies_;  // by rung
    std::int64_t copiesBytes_ = 0;
    Made made_;
};

}  // namespace quillmote::Compressor
