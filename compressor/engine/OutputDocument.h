#pragma once

#include "compressor/engine/PageImage.h"
#include "compressor/engine/PageText.h"
#include "compressor/engine/TextLayer.h"
#include "compressor/engine/Writer.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace quillmote::Compressor {

// Streams a PDF whose pages each show one JPEG over their whole media box. Each page goes
// out through the writer as soon as it is added; only the objects' offsets are kept, so
// memory does not grow with the document beyond eight bytes per object (and, with text,
// a few bytes per distinct character of it).
class OutputDocument {
public:
    // Writes the file header. With `keepsText`, pages may carry invisible text over their
    // pictures, in a font written once at the end.
    explicit OutputDocument(Writer& writer, bool keepsText = false);

    // Adds a page of width x height points covered by `image`, with `text` over it.
    void addPage(const PageImage& image, double width, double height, const PageText& text = {});

    // Writes the page tree, the cross-reference table and the trailer; later calls do nothing.
    void finish();

    int pageCount() const { return pageCount_; }

private:
    int pageObject(int index) const;
    void writeFont();
    void beginObject(int number);
    void put(const QByteArray& bytes);
    void put(const void* data, std::size_t size);

    Writer& writer_;
    std::uint64_t offset_ = 0;
    std::vector<std::uint64_t> offsets_;  // indexed by object number; 0 is the free entry
    int pageCount_ = 0;
    bool finished_ = false;
    const bool keepsText_;
    TextLayer text_;
};

}  // namespace quillmote::Compressor
