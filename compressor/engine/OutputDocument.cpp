/*
 * Writes a PDF of page pictures front to back, noting each object's offset as it goes. The
 * catalog, the page tree and, for a copy with extras, the pages have numbers fixed in advance, so
 * that objects can refer to them before they are written. addPage() writes a page's objects and
 * gathers its links for object streams. finish() then adds what depends on the whole document:
 * page tree, text font, outline, catalog and information. It ends with a cross-reference stream if
 * links were packed, or else with a plain table.
 */
#include "compressor/engine/OutputDocument.h"

#include "compressor/engine/CrossReferenceStream.h"
#include "compressor/engine/Deflate.h"
#include "compressor/engine/PDFSyntax.h"
#include "compressor/engine/PackedObjects.h"

#include <cstdio>
#include <unordered_map>

namespace quillmote::Compressor {

namespace {

constexpr int catalogObject = 1;
constexpr int pageTreeObject = 2;
// With 10 pages reserved, the pages are objects 3 to 12 and the next new object is 13.
constexpr int firstFreeObject = 3;

using pdf::points;
using pdf::reference;

QByteArray pointsOrNull(const std::optional<double>& value) {
    return value ? points(*value) : QByteArray("null");
}

// The entries a viewer shows of `items`, opened as far as they are open, at every level.
int shownOf(const Outline& items) {
    // For two entries, the first with three childless children, this gives 5 when the first is
    // open and 2 when it is closed.
    int shown = 0;
    for (const OutlineItem& item : items)
        shown += 1 + (item.open ? shownOf(item.children) : 0);
    return shown;
}

// How many entries of `items`, at every level, hold each title's one copy.
void countTitles(const Outline& items, std::unordered_map<const QChar*, int>& uses) {
    // Titles are told apart by the address of their characters, not by their text: QString copies
    // share one buffer, while equal titles read separately count as different. An empty title is
    // left out, as there is nothing to gain from sharing it.
    for (const OutlineItem& item : items) {
        if (!item.title.isEmpty())
            ++uses[item.title.constData()];
        countTitles(item.children, uses);
    }
}

QByteArray pageLabel(const PageLabel& label) {
    QByteArray out = "<<";
    if (!label.style.isEmpty())
        out += " /S /" + label.style;
    if (!label.prefix.isEmpty())
        out += " /P " + pdf::textString(label.prefix);
    // A range counts from 1 when /St is absent, so that value is not spelled out.
    if (label.start != 1)
        out += " /St " + QByteArray::number(label.start);
    return out + " >>";
}

}  // namespace

// Without extras, nothing learned later can change the catalog, so it is written at once. With
// extras it waits for finish(), when the outline, the labels and the use of object streams are
// known.
OutputDocument::OutputDocument(Writer& writer) : OutputDocument(writer, 0, std::nullopt) {
    beginObject(catalogObject);
    put("<< /Type /Catalog /Pages " + reference(pageTreeObject) + " >>\nendobj\n");
}

OutputDocument::OutputDocument(Writer& writer, int pageCount, DocumentExtras extras)
    : OutputDocument(writer, pageCount, std::optional(std::move(extras))) {}

OutputDocument::OutputDocument(Writer& writer, int reservedPages, std::optional<DocumentExtras> extras)
    : writer_(writer),
      offsets_(pageTreeObject + 1, 0),
      nextObject_(firstFreeObject + reservedPages),
      reservedPages_(reservedPages),
      extras_(std::move(extras)) {
    // The comment line of high bytes tells transfer tools that the file is binary.
    put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

std::vector<int> OutputDocument::newObjects(std::size_t count) {
    std::vector<int> numbers(count);
    for (int& number : numbers)
        number = newObject();
    return numbers;
}

// Links and outline entries use this to point to a page by its index, even before that page is
// written: index 4 is object 7.
int OutputDocument::reservedPageObject(int index) const {
    return firstFreeObject + index;
}

void OutputDocument::addPage(const PageImage& image, double width, double height, const PageLinks& links,
                             const PageText& text) {
    // A copy with extras cannot have more pages than it reserved numbers for; were it
    // asked to, its later pages get numbers of their own, which nothing leads to.
    const int page =
        keepsExtras() && pageCount_ < reservedPages_ ? reservedPageObject(pageCount_) : newObject();
    // The numbers are taken before anything is written, because the page object comes first and
    // names the objects that follow it.
    const int content = newObject();
    const int picture = newObject();
    const QByteArray w = points(width);
    const QByteArray h = points(height);

    // The page's links, and the array of them, go into object streams.
    int annotations = 0;
    if (keepsExtras() && !links.empty()) {
        annotations = newObject();
        QByteArray array = "[";
        // Each link is packed as it is numbered, so the array is complete by the time it joins
        // them. None of these objects passes through beginObject(); their places are known once
        // addObjectStream() runs.
        for (const PageLink& link : links)
            array += reference(addLink(link)) + ' ';
        packing_.add(annotations, array + "]");
    }

    const QByteArray words = keepsExtras() ? text_.contentOf(text) : QByteArray();
    // One font serves all pages with text. The first such page takes its number, and finish()
    // writes the font's objects after the last page.
    if (!words.isEmpty() && textFont_ == 0)
        textFont_ = newObject();
    const QByteArray fonts = words.isEmpty() ? QByteArray()
                                             : " /Font << /" + QByteArray(TextLayer::fontName) + ' ' +
                                                   reference(textFont_) + " >>";

    beginObject(page);
    put("<< /Type /Page /Parent " + reference(pageTreeObject) + " /MediaBox [0 0 " + w + " " + h +
        "] /Resources << /XObject << /Im0 " + reference(picture) + " >>" + fonts + " >> /Contents " +
        reference(content) + (annotations == 0 ? QByteArray() : " /Annots " + reference(annotations)) +
        " >>\nendobj\n");

    // An image fills a square of side 1, which the matrix stretches to the page: a page of 595 by
    // 842 gives "q 595 0 0 842 0 0 cm /Im0 Do Q". The closing Q undoes the scaling, so that text
    // set afterwards is not stretched with it.
    const QByteArray drawing = "q " + w + " 0 0 " + h + " 0 0 cm /Im0 Do Q";
    beginObject(content);
    if (words.isEmpty()) {
        put(pdf::stream({}, drawing) + "\nendobj\n");
    } else {
        // The text is set over the picture, after it. Its stream is written as it comes from
        // zlib, not copied into the object first.
        const QByteArray data = deflated({drawing, "\n", words});
        put("<< /Filter /FlateDecode /Length " + QByteArray::number(data.size()) + " >>\nstream\n");
        put(data);
        put("\nendstream\nendobj\n");
    }

    beginObject(picture);
    // The JPEG data is stored as it is and decoded by the viewer. A component count other than 1
    // is declared as RGB, so a picture here must have one component or three.
    put("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(image.width) + " /Height " +
        QByteArray::number(image.height) + " /ColorSpace " +
        (image.components == 1 ? QByteArray("/DeviceGray") : QByteArray("/DeviceRGB")) +
        " /BitsPerComponent 8 /Filter /DCTDecode /Length " + QByteArray::number(image.jpeg.size()) +
        " >>\nstream\n");
    put(image.jpeg.constData(), static_cast<std::size_t>(image.jpeg.size()));
    put("\nendstream\nendobj\n");
    pageObjects_.push_back(page);
    ++pageCount_;
    // Asked between objects, since an object stream begun earlier would land in the middle of
    // another object. A page's links are therefore all gathered before the check.
    if (packing_.full())
        addObjectStream();
}

// Turns the gathered objects into one object stream and records for each its stream's number and
// its index in it. Numbers skipped when `inStream_` grows keep a stream number of 0, which means
// the object is not packed.
void OutputDocument::addObjectStream() {
    const int stream = newObject();
    std::vector<PackedObjects::Place> places;
    const QByteArray body = packing_.takeStream(places);
    for (const PackedObjects::Place& place : places) {
        if (inStream_.size() < static_cast<std::size_t>(place.number) + 1)
            inStream_.resize(place.number + 1);
        inStream_[place.number] = {stream, place.index};
    }
    beginObject(stream);
    put(body + "\nendobj\n");
}

// A null coordinate leaves the viewer's current value alone, and the zoom is always given as null.
// The page index is not checked here; addOutlineLevel() does that for its entries before calling.
QByteArray OutputDocument::target(const LinkTarget& target) const {
    if (const auto* uri = std::get_if<QByteArray>(&target))
        return "/A << /S /URI /URI " + pdf::byteString(*uri) + " >>";
    const auto& to = std::get<Destination>(target);
    QByteArray out = "/Dest [" + reference(reservedPageObject(to.page));
    switch (to.fit) {
        case Destination::Fit::Position:
            out += " /XYZ " + pointsOrNull(to.left) + " " + pointsOrNull(to.top) + " null";
            break;
        case Destination::Fit::Page:
            out += " /Fit";
            break;
        case Destination::Fit::Width:
            out += " /FitH " + pointsOrNull(to.top);
            break;
        case Destination::Fit::Height:
            out += " /FitV " + pointsOrNull(to.left);
            break;
    }
    return out + "]";
}

int OutputDocument::addLink(const PageLink& link) {
    const int number = newObject();
    // The border of zeros keeps viewers from drawing a frame around the link.
    packing_.add(number, "<< /Type /Annot /Subtype /Link /Rect [" + points(link.area.x0) + " " +
                             points(link.area.y0) + " " + points(link.area.x1) + " " + points(link.area.y1) +
                             "] /Border [0 0 0] " + target(link.target) + " >>");
    return number;
}

int OutputDocument::addOutline(const Outline& outline) {
    // 0 tells addCatalog() to leave out /Outlines.
    if (outline.empty())
        return 0;
    // A title that entries share in the source (one object of it, read once) is written
    // once, as an object of its own that they all lead to: a title of a megabyte shared by
    // a thousand entries would otherwise make a copy of a gigabyte.
    std::unordered_map<const QChar*, int> uses;
    countTitles(outline, uses);
    sharedTitles_.clear();
    // A title used more than once starts with the number 0, meaning not yet written; title()
    // replaces it at the first use. Titles used once stay out of the map and are written inside
    // their entries.
    for (const auto& [title, count] : uses) {
        if (count > 1)
            sharedTitles_.emplace(title, 0);
    }
    const int root = newObject();
    // The top level's numbers are needed already, since the root names its first and last entry
    // before either is written.
    const std::vector<int> numbers = newObjects(outline.size());
    beginObject(root);
    put("<< /Type /Outlines /First " + reference(numbers.front()) + " /Last " + reference(numbers.back()) +
        " /Count " + QByteArray::number(shownOf(outline)) + " >>\nendobj\n");
    addOutlineLevel(outline, root, numbers);
    return root;
}

// Writes one level of entries, each followed by everything below it. `numbers` holds one object
// number per item, in the same order, which is how neighbours can name each other through /Prev
// and /Next.
void OutputDocument::addOutlineLevel(const Outline& items, int parent, const std::vector<int>& numbers) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const OutlineItem& item = items[i];
        const std::vector<int> children = newObjects(item.children.size());
        // The entry is put together before beginObject() is called, because title() may write an
        // object of its own, which must not fall inside this one.
        QByteArray entry = "<< /Title " + title(item.title) + " /Parent " + reference(parent);
        if (i > 0)
            entry += " /Prev " + reference(numbers[i - 1]);
        if (i + 1 < items.size())
            entry += " /Next " + reference(numbers[i + 1]);
        if (!children.empty()) {
            // The sign tells whether the entry is open: three childless children give 3 for an
            // open entry and -3 for a closed one, where it is the number that opening it would
            // show.
            const int below = shownOf(item.children);
            entry += " /First " + reference(children.front()) + " /Last " + reference(children.back()) +
                     " /Count " + QByteArray::number(item.open ? below : -below);
        }
        // A page that never made it into the copy (after a failure) is no target.
        const auto* to = item.target ? std::get_if<Destination>(&*item.target) : nullptr;
        // A web address passes without a check; only a destination has a page that may be missing.
        if (item.target && (!to || to->page < pageCount_))
            entry += " " + target(*item.target);
        beginObject(numbers[i]);
        put(entry + " >>\nendobj\n");
        addOutlineLevel(item.children, numbers[i], children);
    }
}

QByteArray OutputDocument::title(const QString& text) {
    const auto shared = sharedTitles_.find(text.constData());
    if (shared == sharedTitles_.end())
        return pdf::textString(text);
    // The first entry with this title writes it and stores its number, so with three such entries
    // the text is written once and referred to three times.
    if (shared->second == 0) {
        shared->second = newObject();
        beginObject(shared->second);
        put(pdf::textString(text) + "\nendobj\n");
    }
    return reference(shared->second);
}

void OutputDocument::addCatalog(int outline) {
    QByteArray catalog = "<< /Type /Catalog /Pages " + reference(pageTreeObject);
    if (outline != 0)
        catalog += " /Outlines " + reference(outline);
    QByteArray labels;
    // A range that starts past the last page written is dropped. The others are kept in the order
    // given, and /Nums needs its keys ascending, so the labels must come sorted by first page.
    for (const PageLabel& label : extras_->labels) {
        if (label.firstPage < pageCount_)
            labels += QByteArray::number(label.firstPage) + " " + pageLabel(label) + " ";
    }
    if (!labels.isEmpty())
        catalog += " /PageLabels << /Nums [ " + labels + "] >>";
    // Asks the viewer to show the title, not the file's name, in its window.
    if (!extras_->info.title.isEmpty())
        catalog += " /ViewerPreferences << /DisplayDocTitle true >>";
    // Object streams came with PDF 1.5; the header, written before any link, says 1.4.
    if (usesObjectStreams())
        catalog += " /Version /1.5";
    beginObject(catalogObject);
    put(catalog + " >>\nendobj\n");
}

int OutputDocument::addInfo() {
    const DocumentInfo& info = extras_->info;
    // 0 makes trailerEntries() leave out /Info.
    if (info.isEmpty())
        return 0;
    QByteArray entries;
    const auto add = [&](const char* key, const QString& value) {
        if (!value.isEmpty())
            entries += QByteArray(" /") + key + " " + pdf::textString(value);
    };
    add("Title", info.title);
    add("Author", info.author);
    add("Subject", info.subject);
    add("Keywords", info.keywords);
    const int number = newObject();
    beginObject(number);
    put("<<" + entries + " >>\nendobj\n");
    return number;
}

// The first of the font's objects takes the number the pages already refer to, and the rest take
// new ones from `first` on. With four objects and `first` 40, the others are 40, 41 and 42, and
// the next new object is 43. These numbers are counted by hand because fontObjects() needs `first`
// before it is known how many objects there are.
void OutputDocument::addTextFont() {
    const int first = nextObject_;
    const std::vector<QByteArray> objects = text_.fontObjects(first);
    nextObject_ += static_cast<int>(objects.size()) - 1;
    beginObject(textFont_);
    put(objects.front() + "\nendobj\n");
    for (std::size_t i = 1; i < objects.size(); ++i) {
        beginObject(first + static_cast<int>(i) - 1);
        put(objects[i] + "\nendobj\n");
    }
}

void OutputDocument::finish() {
    // A second call does nothing, even if the first one ended early, as the flag is set before
    // anything is written.
    if (finished_)
        return;
    finished_ = true;

    QByteArray kids;
    kids.reserve(pageCount_ * 10);
    for (const int page : pageObjects_)
        kids += reference(page) + ' ';
    // The pages have named this object as their parent from the start, but their list and count
    // are complete only now.
    beginObject(pageTreeObject);
    put("<< /Type /Pages /Kids [ " + kids + "] /Count " + QByteArray::number(pageCount_) + " >>\nendobj\n");

    if (textFont_ != 0)
        addTextFont();
    int info = 0;
    if (keepsExtras()) {
        // The outline goes first, as the catalog needs its number. Both leave out what points past
        // the pages written, so they must come after the last addPage().
        addCatalog(addOutline(extras_->outline));
        info = addInfo();
    }

    if (usesObjectStreams())
        finishWithCrossReferenceStream(info);
    else
        finishWithCrossReferenceTable(info);
}

bool OutputDocument::usesObjectStreams() const {
    // Objects still waiting count too, as they will go into a stream at the end. The catalog and
    // finish() both ask this, and nothing packed between the two may change the answer.
    return !inStream_.empty() || !packing_.empty();
}

QByteArray OutputDocument::trailerEntries(int info) const {
    return " /Root " + reference(catalogObject) + (info != 0 ? " /Info " + reference(info) : QByteArray());
}

void OutputDocument::finishWithCrossReferenceTable(int info) {
    // Taken before the table is written, since startxref must give the place where it begins.
    const std::uint64_t xref = offset_;
    QByteArray table = "xref\n0 " + QByteArray::number(offsets_.size()) + "\n0000000000 65535 f \n";
    table.reserve(table.size() + 20 * static_cast<qsizetype>(offsets_.size()));
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
        // Only the numbers reserved for pages that were never added (after a failure) are
        // left without an object.
        if (offsets_[i] == 0) {
            table.append("0000000000 00001 f \n", 20);
            continue;
        }
        // Each entry must be exactly 20 bytes, since readers find one by multiplying: ten digits,
        // a space, five digits, a space, the letter, and a space with a newline. An offset of 1234
        // becomes "0000001234 00000 n".
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                      static_cast<unsigned long long>(offsets_[i]));
        table.append(entry, 20);
    }
    put(table);
    put("trailer\n<< /Size " + QByteArray::number(offsets_.size()) + trailerEntries(info) +
        " >>\nstartxref\n" + QByteArray::number(static_cast<qulonglong>(xref)) + "\n%%EOF\n");
}

void OutputDocument::finishWithCrossReferenceStream(int info) {
    // The remaining links must go out before the number below is taken: their stream needs a
    // number and an offset of its own, and the entries are sized on the cross-reference stream
    // having the highest number.
    if (!packing_.empty())
        addObjectStream();
    const int xref = newObject();
    const std::uint64_t start = offset_;
    std::vector<CrossReferenceEntry> entries(static_cast<std::size_t>(xref) + 1);
    using Type = CrossReferenceEntry::Type;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        // A packed object has no offset, so its stream and index are looked up first. A number
        // found in neither list, such as that of a page never added, keeps the default entry.
        if (i < inStream_.size() && inStream_[i].first != 0)
            entries[i] = {Type::InObjectStream, static_cast<std::uint64_t>(inStream_[i].first),
                          static_cast<std::uint32_t>(inStream_[i].second)};
        else if (i < offsets_.size() && offsets_[i] != 0)
            entries[i] = {Type::InFile, offsets_[i], 0};
    }
    // The stream lists itself; `offsets_` does not have it yet, as beginObject() is called for it
    // below.
    entries[static_cast<std::size_t>(xref)] = {Type::InFile, start, 0};
    beginObject(xref);
    put(crossReferenceStream(entries, trailerEntries(info)) + "\nendobj\nstartxref\n" +
        QByteArray::number(static_cast<qulonglong>(start)) + "\n%%EOF\n");
}

void OutputDocument::beginObject(int number) {
    if (offsets_.size() < static_cast<std::size_t>(number) + 1)
        offsets_.resize(number + 1, 0);
    // Recorded before the header is put, since that moves `offset_` on. Numbers passed over when
    // the list grows stay 0, which the cross-reference reads as not written here.
    offsets_[number] = offset_;
    put(QByteArray::number(number) + " 0 obj\n");
}

void OutputDocument::put(const QByteArray& bytes) {
    put(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void OutputDocument::put(const void* data, std::size_t size) {
    // The offset grows by what the writer returns, not by `size`. Its error() is not asked here,
    // so a failed write does not end the call with an exception as it does in ObjectStreams.cpp.
    offset_ += writer_.write(data, size);
}

}  // namespace quillmote::Compressor
