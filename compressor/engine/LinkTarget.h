#pragma once

#include <QByteArray>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <optional>
#include <variant>

namespace quillmote::Compressor {

// A place in the copy, in the copy's page space: points from the lower-left corner of the
// page's visible box, upright (the copy's pages have no rotation of their own). A value
// the source left open stays open, so that the viewer keeps what it shows. The zoom is
// always left to the viewer: MuPDF 1.21 does not hand on the one a destination gives.
struct Destination {
    enum class Fit {
        Position,  // /XYZ: left and top
        Page,      // /Fit: the whole page
        Width,     // /FitH: the page's width, from `top`
        Height,    // /FitV: the page's height, from `left`
    };

    int page = 0;  // 0-based
    Fit fit = Fit::Position;
    std::optional<double> left;
    std::optional<double> top;

    friend bool operator==(const Destination&, const Destination&) = default;
};

// Where a link or an outline entry leads: a page of the document, or a URI (as the source
// spelled it, ASCII by the rules of PDF).
using LinkTarget = std::variant<Destination, QByteArray>;

// The copy's page space for a source page that MuPDF bounds by `bounds`.
struct PageSpace {
    fz_rect bounds{};

    double x(float fzX) const { return static_cast<double>(fzX) - bounds.x0; }
    double y(float fzY) const { return static_cast<double>(bounds.y1) - fzY; }
};

// What MuPDF's link URI `uri` leads to in the copy, or nothing: for a link MuPDF cannot
// resolve, a page outside the document, or a file on disk (a launch or another document,
// which a copy passed on to someone else could only get wrong). Never throws: a
// destination that cannot be read is no destination.
std::optional<LinkTarget> resolveLinkTarget(fz_context* ctx, fz_document* doc, const char* uri);

// The link URI MuPDF makes of a link's or an outline entry's `dest` or, without one, its
// `action` (for a link on page `pageIndex`, -1 for none), to be freed with fz_free; none
// when neither gives one, or when the destination's page is an object that is not a page
// of the document (a font, a missing object), of which MuPDF would make a link to page 1.
// Throws as MuPDF does: call it inside mupdf::attempt.
char* parseLinkURI(fz_context* ctx, pdf_document* pdf, pdf_obj* dest, pdf_obj* action, int pageIndex);

}  // namespace quillmote::Compressor
