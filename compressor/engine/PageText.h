#pragma once

#include "compressor/engine/MuPDF.h"
#include "compressor/engine/VisibleText.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillmote::Compressor {

// One word of a source page's text and where it goes on the copy's page, in points with
// the origin at the page's bottom left: the stretch of its baseline from where its first
// letter starts to where its last one ends (in any direction: rotated pages and rotated text
// keep theirs), and the size its letters are set at.
struct PlacedWord {
    std::u32string text;  // ends in a space when the source has one after the word
    double x = 0;         // where the baseline starts
    double y = 0;
    double dx = 1;  // the unit direction the word runs in
    double dy = 0;
    double width = 0;  // along that direction, without the space after it
    double size = 0;   // the font size, in points
    friend bool operator==(const PlacedWord&, const PlacedWord&) = default;
};

// A page's words in the order the page draws them.
using PageText = std::vector<PlacedWord>;

// What MuPDF may hold of one page's structured text: about 200,000 letters, ten times what
// the densest printed page has. The page's drawing may hold this much more than its own
// limit while its text is read, so that reading the text never fails a page that draws.
inline constexpr std::size_t pageTextMemoryLimit = std::size_t{16} << 20;

// Reads the words MuPDF's structured text finds in a page while the page is recorded, from
// the same interpretation of its contents: invisible text included, leaving out what lies
// wholly outside the visible page and every character MuPDF could not map to Unicode. Text
// that MuPDF cannot read gives no words, and never fails the recording: the picture is what
// the copy needs, its text is a help. Text that would take more than `memoryLimit` of the
// context's memory gives no words either, and lets go of what it held at once. One at a
// time per thread, made on the thread that records the page.
class PageTextReader {
public:
    // `visible`: the page's bounds, in the space the page is recorded in.
    PageTextReader(const mupdf::Context& context, fz_rect visible,
                   std::size_t memoryLimit = pageTextMemoryLimit);
    ~PageTextReader();
    PageTextReader(const PageTextReader&) = delete;
    PageTextReader& operator=(const PageTextReader&) = delete;

    // Makes `recorder`, the device the page is about to be recorded with, show the reader
    // each text it is given before it records it itself.
    void listenTo(fz_device* recorder);

    // The page's words, once it is recorded.
    PageText words();
    // The text was left out for taking more than its memory.
    bool tooLarge() const { return tooLarge_; }

    // For the recorder's callbacks: the device the text goes to, none once reading failed;
    // the recorder's own callbacks; whether a text is not the one shown last, which MuPDF's
    // device would read only once; what of a text is inside the page; the bounds of each call
    // to the device; and the end of reading.
    fz_device* device() const;
    const fz_device& recorder() const { return recorder_; }
    bool isNew(const fz_text* text);
    VisibleText& visible() { return *insidePage_; }
    void enter();
    void leave();
    void fail() { failed_ = true; }

private:
    using TextPage = mupdf::Owner<fz_stext_page, fz_drop_stext_page>;
    using TextDevice = mupdf::Owner<fz_device, fz_drop_device>;
    using ShownText = mupdf::Owner<const fz_text, fz_drop_text>;

    const mupdf::Context& context_;
    fz_context* ctx_;
    fz_rect visible_;
    std::size_t memoryLimit_;
    std::size_t held_ = 0;     // what the text took in the calls so far
    std::size_t entered_ = 0;  // what the context held when the current call began
    std::optional<mupdf::Ceiling> ceiling_;
    TextPage page_;
    TextDevice device_;  // after the page it writes to: dropped before it
    fz_device recorder_{};
    std::unique_ptr<VisibleText> insidePage_;
    ShownText last_;
    bool failed_ = false;
    bool tooLarge_ = false;
};

}  // namespace quillmote::Compressor
