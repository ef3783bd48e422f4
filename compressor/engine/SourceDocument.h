#pragma once

#include "compressor/Compressor.h"
#include "compressor/engine/DocumentExtras.h"
#include "compressor/engine/MuPDF.h"
#include "compressor/engine/OutputDocument.h"
#include "compressor/engine/PageEncoder.h"
#include "compressor/engine/PageLinks.h"
#include "compressor/engine/PageText.h"
#include "compressor/engine/SourceFile.h"

#include <QString>

#include <memory>
#include <stop_token>
#include <vector>

namespace quillmote::Compressor {

// One source page made ready for the output: its JPEG and its visible size in points, and
// for a copy that keeps them, its links and its words.
struct RenderedPage {
    PageImage image;
    double width = 0;
    double height = 0;
    PageLinks links;
    PageText text;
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
    // pages, Locked when it still needs a password after trying none and the file has none,
    // WrongPassword when the file's password does not open it.
    static SourceDocument open(const QString& path);
    // The same over a file already opened (and classified), read through its descriptor.
    static SourceDocument open(std::shared_ptr<const SourceFile> file);

    int pageCount() const { return pageCount_; }
    // MuPDF could not use the file's cross-reference and rebuilt it by reading the whole
    // file, as every further opening of it would again.
    bool wasRepaired() const;
    // It was encrypted, and the file's password opened it: the user asked for a copy of it
    // that needs none.
    bool unlockedWithPassword() const { return unlockedWithPassword_; }

    // Renders page `index` (0-based) upright onto white at the settings' resolution and
    // encodes it; with the settings' keepText, also reads its text and links. Throws
    // Failure: Damaged, PageTooLarge (also when the context would hold more than
    // `memoryLimit` bytes), OutOfMemory or Internal; or Cancelled soon after `stop` is
    // requested, however far the drawing has come.
    RenderedPage render(int index, const Settings& settings, const JPEGOptions& jpeg = {},
                        std::stop_token stop = {}, std::size_t memoryLimit = pageMemoryLimit) const;

    // The outline, page labels and document information, as far as they can be read within
    // their budgets. Throws Cancelled soon after `stop` is requested.
    DocumentExtras readExtras(std::stop_token stop = {}) const;

    // What the context may hold between pages (cached fonts, images, shadings and parsed
    // objects) before it lets go of all of it. MuPDF's store limit alone does not bound
    // this: it counts only part of some items, so over a long document a context would keep
    // growing. One text page's fonts fit well within it.
    static constexpr std::size_t cacheBudget = std::size_t{4} << 20;

    // Lets go of every cached font, image and parsed object that the next page can load
    // again, but keeps what finds a page: the page tree's map and the objects parsed while
    // opening (the catalog and the root of the page tree, whose attributes every page
    // inherits). Reparsing those for every page costs time in proportion to the page count.
    void letGoOfCaches() const;

    // The context the document is read with, for counting what reading costs.
    const mupdf::Context& context() const { return ctx_; }
    // The document as MuPDF's PDF reader holds it, for a copy that edits its own opening.
    pdf_document* pdf() const;

private:
    void letGoOfCachesOverBudget() const;

    SourceDocument(std::shared_ptr<const SourceFile> file, mupdf::Context ctx, mupdf::Document doc,
                   mupdf::PageTree tree, int pageCount, bool unlockedWithPassword)
        : file_(std::move(file)),
          ctx_(std::move(ctx)),
          doc_(std::move(doc)),
          pageTree_(std::move(tree)),
          pageCount_(pageCount),
          unlockedWithPassword_(unlockedWithPassword) {}

    std::shared_ptr<const SourceFile> file_;  // outlives the document that reads it
    mupdf::Context ctx_;  // before the document: the document is dropped before its context
    mupdf::Document doc_;
    mupdf::PageTree pageTree_;  // after the document: dropped before it
    int pageCount_ = 0;
    bool unlockedWithPassword_ = false;
    // Memory each page needs, kept from page to page: fetching it afresh from the system for
    // every page costs a page fault for every 4 KB of it.
    struct Scratch {
        std::vector<unsigned char> band;
        GreyRows greyRows;
    };
    mutable Scratch scratch_;
};

// Opens a PDF only to count its pages; throws Failure when that fails.
int countPDFPages(const QString& path);
int countPDFPages(const SourceFile& file);

}  // namespace quillmote::Compressor
