#pragma once

#include "compressor/Compressor.h"
#include "compressor/engine/MixedPlan.h"
#include "compressor/engine/SourceDocument.h"
#include "compressor/engine/TextLayer.h"

#include <QByteArray>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quillmote::Compressor {

// A copy made from the source document itself: each page stays as it is or becomes its
// picture (the same JPEG as in the copy of pictures, with its text when the settings keep
// text), whichever leaves the smaller file, objects shared between pages weighed for the
// pages together. Kept pages keep their contents, annotations and form fields untouched
// (what they inherited from the page tree becomes their own); pictures keep their pages'
// boxes, turn and links, and what marked their content leaves the structure tree. What the
// document holds besides its pages (outline, form, names, metadata, output intents) stays
// as it is. Pages holding form fields always stay.
//
// Memory: the source's own objects, which MuPDF holds once read (every object a page draws
// from is read to weigh it, and the rewrite reads all of them), in one context of its own
// beside the page workers'; and the pictures of the pages that may become pictures, each
// kept only when it is smaller than every object its page draws from, and only while all
// kept together are smaller than the objects all pages draw from (each counted once), as
// pictures are chosen only where they free more than they take; and the JPEGs of the
// images to be recompressed, each smaller than the image it replaces. So what is held
// beside MuPDF's objects is never more than the source's own objects.
class MixedCopy {
public:
    // Opens another copy of the source to edit and weighs what each page costs to keep.
    // Throws Failure when no mixed copy may be made (the document is signed, or encrypted
    // and opened without a password, which a rewrite would undo) or the document cannot be
    // read that far.
    static MixedCopy prepare(std::shared_ptr<const SourceFile> file, const Settings& settings,
                             const JPEGOptions& jpeg);

    MixedCopy(MixedCopy&&) noexcept;
    MixedCopy& operator=(MixedCopy&&) noexcept;
    ~MixedCopy();

    // The pages that need not be drawn when the copy is to be this one whatever the pictures
    // would be: those that must stay, and those whose objects all together cost less than a
    // blank page's picture, so that they never become pictures. None unless keeping every page as it is (the
    // source's `sourceBytes`, give or take a rewrite) costs less than blank pictures of all
    // of them, which the copy of pictures cannot undercut. Page 1 is always drawn: its
    // picture is the copy's thumbnail.
    std::vector<bool> undrawnPages(std::int64_t sourceBytes);

    // Takes page `index`'s picture, keeping it only when it could be smaller than the page.
    // An undrawn page (an empty picture) counts as a blank one.
    void offer(int index, const RenderedPage& page);

    // The least the copy of pictures could have taken: the pictures offered, and a blank
    // page's picture for each page offered undrawn.
    std::int64_t leastPicturesBytes() const;

    // How many pages the copy written holds as pictures, and how many kept pages draw an
    // image recompressed.
    struct Written {
        std::int64_t picturePages = 0;
        std::int64_t recompressedPages = 0;
    };

    // Chooses the pages to become pictures, edits the document so (recompressing the
    // images the kept pages draw finer than the resolution) and writes it into the empty
    // file `target`. Throws Failure.
    Written write(FileHandle& target);

private:
    struct State;
    explicit MixedCopy(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace quillmote::Compressor
