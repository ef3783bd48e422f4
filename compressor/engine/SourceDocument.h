#pragma once

#include "compressor/Compressor.h"
#include "compressor/engine/MuPDF.h"
#include "compressor/engine/OutputDocument.h"
#include "compressor/engine/PageEncoder.h"

#include <QString>

#include <stop_token>
#include <vector>

namespace quillmote::Compressor {

// One source page made ready for the output: its JPEG and its visible size in points.
struct RenderedPage {
    PageImage image;
    double width = 0;
    double height = 0;
};

// What one page's MuPDF context may hold while the page is recorded and drawn: its display
// list, what it decodes of its images and fonts, and the caches kept from earlier pages.
// Eight workers at this limit hold 768 MB, which leaves room under 1 GB for their bands,
// JPEG coders and JPEGs and for the rest of the program, and it is three times what a
// 600 dpi colour scan of a letter page takes decoded. A page needing more (forms nested
// to millions of fills, say) fails as too large instead of taking the machine's memory.
inline constexpr std::size_t pageMemoryLimit = std::size_t{96} << 20;

// An opened, readable source PDF with its own MuPDF context. Not shared between threads.
class SourceDocument {
public:
    // Classifies and opens the file. Throws Failure NotPDF when its content type is known
    // and not PDF (without opening it), Damaged when MuPDF cannot open it or it has no
    // pages, Locked when it still needs a password after trying none.
    static SourceDocument open(const QString& path);

    int pageCount() const { return pageCount_; }

    // Renders page `index` (0-based) upright onto white at the settings' resolution and
    // encodes it. Throws Failure: Damaged, PageTooLarge (also when the context would hold
    // more than `memoryLimit` bytes), OutOfMemory or Internal; or Cancelled soon after
    // `stop` is requested, however far the drawing has come.
    RenderedPage render(int index, const Settings& settings, const JPEGOptions& jpeg = {},
                        std::stop_token stop = {}, std::size_t memoryLimit = pageMemoryLimit) const;

private:
    // What the context may hold between pages (cached fonts, images, shadings and parsed
    // objects) before it lets go of all of it. MuPDF's store limit alone does not bound
    // this: it counts only part of some items, so over a long document a context would keep
    // growing. One text page's fonts fit well within it.
    static constexpr std::size_t cacheBudget = std::size_t{4} << 20;

    void letGoOfCachesOverBudget() const;

    SourceDocument(mupdf::Context ctx, mupdf::Document doc, int pageCount)
        : ctx_(std::move(ctx)), doc_(std::move(doc)), pageCount_(pageCount) {}

    mupdf::Context ctx_;  // declared first: the document is dropped before its context
    mupdf::Document doc_;
    int pageCount_ = 0;
    // Memory each page needs, kept from page to page: fetching it afresh from the system for
    // every page costs a page fault for every 4 KB of it.
    struct Scratch {
        std::vector<unsigned char> band;
        std::vector<unsigned char> greyRows;
    };
    mutable Scratch scratch_;
};

// Opens a PDF only to count its pages; throws Failure when that fails.
int countPDFPages(const QString& path);

}  // namespace quillmote::Compressor
