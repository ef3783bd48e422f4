#pragma once

#include "compressor/engine/DocumentExtras.h"
#include "compressor/engine/PackedObjects.h"
#include "compressor/engine/PageImage.h"
#include "compressor/engine/PageLinks.h"
#include "compressor/engine/PageText.h"
#include "compressor/engine/TextLayer.h"
#include "compressor/engine/Writer.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quillmote::Compressor {

// Streams a PDF whose pages each show one JPEG over their whole media box. Each page goes
// out through the writer as soon as it is added; only the objects' offsets and the pages'
// object numbers are kept, so memory does not grow with the document beyond a dozen bytes
// per page and object (and, with text, a few bytes per distinct character of it; with
// links, the few hundred waiting for their object stream).
class OutputDocument {
public:
    // Writes the file header: a copy of pictures and nothing else.
    explicit OutputDocument(Writer& writer);
    // Writes the file header of a copy of `pageCount` pages that also keeps the source's
    // text, links and `extras`. The pages' object numbers are reserved here, so that a link or an
    // outline entry can lead to a page written before or after it; the catalog, which names
    // the outline and the page labels, goes at the end with them.
    OutputDocument(Writer& writer, int pageCount, DocumentExtras extras);

    // Adds a page of width x height points covered by `image`, with `links` and, invisible,
    // `text` over it (kept only by a copy made with extras). The text's font is written once,
    // at the end.
    void addPage(const PageImage& image, double width, double height, const PageLinks& links = {},
                 const PageText& text = {});

    // Writes the page tree (and for a copy with extras the outline, the catalog and the
    // document information), the cross-reference table and the trailer (for a copy with
    // links, the last object stream and a cross-reference stream); later calls do nothing.
    // Outline entries and labels of pages that were never added are left out.
    void finish();

    int pageCount() const { return pageCount_; }

private:
    // Writes the file header, with numbers for `reservedPages` pages set aside.
    OutputDocument(Writer& writer, int reservedPages, std::optional<DocumentExtras> extras);

    bool keepsExtras() const { return extras_.has_value(); }
    int newObject() { return nextObject_++; }
    std::vector<int> newObjects(std::size_t count);
    int reservedPageObject(int index) const;
    QByteArray target(const LinkTarget& target) const;
    int addLink(const PageLink& link);
    int addOutline(const Outline& outline);
    void addOutlineLevel(const Outline& items, int parent, const std::vector<int>& numbers);
    QByteArray title(const QString& text);
    void addCatalog(int outline);
    int addInfo();
    void addTextFont();
    void addObjectStream();
    bool usesObjectStreams() const;
    QByteArray trailerEntries(int info) const;
    void finishWithCrossReferenceTable(int info);
    void finishWithCrossReferenceStream(int info);

    void beginObject(int number);
    void put(const QByteArray& bytes);
    void put(const void* data, std::size_t size);

    Writer& writer_;
    std::uint64_t offset_ = 0;
    std::vector<std::uint64_t> offsets_;  // indexed by object number; 0 is the free entry
    std::vector<int> pageObjects_;        // in page order
    int nextObject_ = 0;
    int reservedPages_ = 0;
    std::optional<DocumentExtras> extras_;
    TextLayer text_;
    int textFont_ = 0;  // the font's number, given out with the first page that has text
    // The outline's titles that several entries share, by their one copy, with the number
    // each is written as once it is.
    std::unordered_map<const QChar*, int> sharedTitles_;
    // The links gathered for the next object stream, and for each object in one of those
    // written so far, by number: the stream's number and the object's place in it. A copy
    // with links ends with a cross-reference stream, one without them with the table.
    PackedObjects packing_;
    std::vector<std::pair<int, int>> inStream_;
    int pageCount_ = 0;
    bool finished_ = false;
};

}  // namespace quillmote::Compressor
