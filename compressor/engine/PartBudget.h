#pragma once

#include "compressor/engine/MuPDF.h"

#include <QString>

#include <cstddef>
#include <stop_token>

namespace quillmote::Compressor {

// What reading one part of a document (its outline, page labels, information, or a page's
// links) may hold: a file of a few kilobytes can describe gigabytes of it, for one by
// having thousands of entries share one compressed title of a megabyte. Both what the
// reader makes of the part and what MuPDF parses for it are counted, each against `bytes`;
// a part past either is left out, and the log says why. A reader also watches `stop`
// between its entries, however many there are.
class PartBudget {
public:
    PartBudget(const mupdf::Context& context, QString part, std::size_t bytes, std::stop_token stop);

    fz_context* ctx() const { return context_.get(); }

    // Counts `bytes` more of what the reader holds. False once the part holds more than
    // its budget, here or in MuPDF: the reader then stops and leaves the part out.
    bool take(std::size_t bytes);
    // Throws Cancelled once the stop was requested.
    void checkStop() const;
    // The part passed its budget; logs that it is left out, once.
    bool exhausted();

private:
    const mupdf::Context& context_;
    QString part_;
    std::size_t bytes_;
    std::size_t held_ = 0;
    std::stop_token stop_;
    mupdf::Ceiling ceiling_;
    bool over_ = false;
    bool logged_ = false;
};

// What the outline, the page labels or the document information may hold, each: some
// hundred thousand entries, far more than any book's sections.
inline constexpr std::size_t documentPartMemoryLimit = std::size_t{16} << 20;
// What one page's links may hold: some hundred thousand links.
inline constexpr std::size_t pageLinksMemoryLimit = std::size_t{16} << 20;

}  // namespace quillmote::Compressor
