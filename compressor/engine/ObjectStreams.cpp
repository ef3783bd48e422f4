/*
 * Writes a document in memory out as a compact file, in one forward pass. What is reached, what is
 * identical and what number each object gets are settled before the first byte, because a
 * reference may point to an object written much later. Then the old numbers are walked in
 * ascending order: streams go straight out, while other objects are spelled into a batch that
 * becomes a deflated object stream once full. The cross-reference entries fill up along the way
 * and go out last, together with the trailer's entries.
 */
#include "compressor/engine/ObjectStreams.h"

#include "compressor/engine/CrossReferenceStream.h"
#include "compressor/engine/Deflate.h"
#include "compressor/engine/DuplicateObjects.h"
#include "compressor/engine/MuPDF.h"
#include "compressor/engine/ObjectGraph.h"
#include "compressor/engine/ObjectText.h"
#include "compressor/engine/PDFSyntax.h"

#include "core/Cancelled.h"

#include <QByteArray>

#include <algorithm>
#include <vector>

namespace quillmote::Compressor {

namespace {

// An object stream is closed at this size whatever its count, so that a run of large
// objects (long arrays of numbers, say) does not gather in memory.
constexpr qsizetype maxObjectStreamBytes = qsizetype{1} << 20;

Failure damaged(const QString& reason) {
    return {Failure::Kind::Damaged, reason};
}

// `info` and `id` are borrowed from the trailer, so they are not dropped here. Either is null when
// the trailer lacks it.
struct DocumentFacts {
    bool encrypted = false;
    int version = 0;  // 17 for 1.7
    pdf_obj* info = nullptr;
    pdf_obj* id = nullptr;
};

DocumentFacts documentFacts(fz_context* ctx, pdf_document* doc) {
    DocumentFacts facts;
    const auto error = mupdf::attempt(ctx, [&] {
        pdf_obj* trailer = pdf_trailer(ctx, doc);
        facts.encrypted = doc->crypt != nullptr || pdf_dict_get(ctx, trailer, PDF_NAME(Encrypt)) != nullptr;
        facts.version = pdf_version(ctx, doc);
        facts.info = pdf_dict_get(ctx, trailer, PDF_NAME(Info));
        facts.id = pdf_dict_get(ctx, trailer, PDF_NAME(ID));
    });
    if (error)
        throw mupdf::failureOf(*error, QStringLiteral("reading the trailer"));
    return facts;
}

// The bytes written so far, through a writer whose first failure ends the writing.
class Output {
public:
    explicit Output(Writer& writer) : writer_(writer) {}

    // The offset moves on only after a write without an error, since it ends up in the
    // cross-reference. It counts from the first byte put here, so the writer must stand at the
    // start of the file.
    void put(const char* data, std::size_t size) {
        writer_.write(data, size);
        if (writer_.error())
            throw *writer_.error();
        offset_ += size;
    }
    void put(const QByteArray& bytes) { put(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

    std::uint64_t offset() const { return offset_; }

private:
    Writer& writer_;
    std::uint64_t offset_ = 0;
};

QByteArray objectStart(int number) {
    return QByteArray::number(number) + " 0 obj\n";
}

// What a stream's data asks of whoever writes it again.
struct StreamFacts {
    bool filtered = false;  // it has a filter or decoding parameters: the data stays as it is
    bool metadata = false;
};

StreamFacts streamFacts(fz_context* ctx, pdf_obj* stream, int number) {
    StreamFacts facts;
    const auto error = mupdf::attempt(ctx, [&] {
        // Decoding parameters without a filter count as well: with /Filter/FlateDecode added
        // beside them, a reader would apply them to the newly deflated data.
        facts.filtered = pdf_dict_get(ctx, stream, PDF_NAME(Filter)) != nullptr ||
                         pdf_dict_get(ctx, stream, PDF_NAME(DecodeParms)) != nullptr;
        facts.metadata = pdf_name_eq(ctx, pdf_dict_get(ctx, stream, PDF_NAME(Type)), PDF_NAME(Metadata));
    });
    if (error)
        throw mupdf::failureOf(*error, QStringLiteral("reading object %1").arg(number));
    return facts;
}

// The data comes still encoded, so it fits the /Filter that the dictionary keeps. The returned
// Buffer takes over the reference.
mupdf::Buffer rawData(fz_context* ctx, pdf_document* doc, int number) {
    fz_buffer* raw = nullptr;
    if (const auto error = mupdf::attempt(ctx, [&] { raw = pdf_load_raw_stream_number(ctx, doc, number); }))
        throw mupdf::failureOf(*error, QStringLiteral("reading the data of object %1").arg(number));
    return mupdf::Buffer(ctx, raw);
}

// Objects gathered for one object stream.
struct Batch {
    QByteArray offsets;  // "number offset" pairs, in the objects' order
    QByteArray objects;
    std::vector<int> numbers;
};

// Good for a single run, as the count and the entries are not reset. It must also stay where it
// was made, because `renumber_` holds `this`, and `options` must outlive it.
class Compactor {
public:
    Compactor(fz_context* ctx, pdf_document* doc, Writer& writer, const CompactionOptions& options,
              std::stop_token stop)
        : ctx_(ctx), doc_(doc), out_(writer), options_(options), stop_(std::move(stop)) {}

    Compaction run() {
        const DocumentFacts facts = documentFacts(ctx_, doc_);
        // Decided before the first byte goes out, as NotCompacted promises that nothing was
        // written.
        if (facts.encrypted)
            return NotCompacted{QStringLiteral("the document is encrypted")};
        graph_ = reachableObjects(ctx_, doc_, stop_);
        // The clock starts after the graph is read, so loading a large document takes nothing from
        // the search's budget.
        const auto deadline = std::chrono::steady_clock::now() + options_.deduplicationBudget;
        duplicates_ = findDuplicates(ctx_, doc_, graph_, deadline, stop_);
        number();

        // Object streams and cross-reference streams need PDF 1.5: a version of 14 is raised to 15
        // and written as 1.5, while 17 stays 1.7.
        const int version = std::max(facts.version, 15);
        out_.put("%PDF-" + QByteArray::number(version / 10) + '.' + QByteArray::number(version % 10) +
                 "\n%\xE2\xE3\xCF\xD3\n");
        for (const int old : graph_.reached) {
            if (stop_.stop_requested())
                throw Cancelled{};
            // A merged object needs no text of its own, since references to it already lead to the
            // kept one's new number.
            if (duplicates_.kept[old] != old)
                continue;
            if (graph_.kinds[old] == ObjectGraph::Kind::Stream)
                writeStream(old);
            else
                pack(old);
        }
        // A batch that never filled up must go out before finish(), which turns the entries into
        // the cross-reference.
        flush();
        finish(facts);
        return Compacted{out_.offset(), written_, duplicates_.merged, duplicates_.complete};
    }

private:
    // New numbers from 1, in the old numbers' order; a merged object goes by its kept one's.
    void number() {
        // With 3, 5 and 8 reached and 8 merged into 3, the new numbers are 1, 2 and 1, and
        // `written_` ends at 2. This relies on the kept object having the lower old number, so
        // that it is numbered first.
        numbers_.assign(graph_.kinds.size(), 0);
        for (const int old : graph_.reached) {
            const int kept = duplicates_.kept[old];
            numbers_[old] = kept == old ? ++written_ : numbers_[kept];
        }
        entries_.assign(static_cast<std::size_t>(written_) + 1, CrossReferenceEntry{});
        // has() checks the range too, which keeps the lookup in bounds for a reference to a number
        // beyond the file's objects.
        renumber_ = [this](int old) { return graph_.has(old) ? numbers_[old] : 0; };
    }

    pdf_obj* load(int old) const { return loadObject(ctx_, doc_, old); }

    void writeStream(int old) {
        const mupdf::Object stream(ctx_, load(old));
        const StreamFacts facts = streamFacts(ctx_, stream.get(), old);
        const mupdf::Buffer raw = rawData(ctx_, doc_, old);
        unsigned char* storage = nullptr;
        const std::size_t rawSize = fz_buffer_storage(ctx_, raw.get(), &storage);
        // This is a view of the buffer and not a copy, so `raw` has to live until the body is
        // written.
        const QByteArray data =
            QByteArray::fromRawData(reinterpret_cast<const char*>(storage), static_cast<qsizetype>(rawSize));

        QByteArray dictionary;
        appendObject(dictionary, ctx_, stream.get(), renumber_, true);
        // The closing brackets are cut off to make room for /Filter and /Length, so the text has
        // to end in them.
        if (!dictionary.endsWith(">>"))
            throw damaged(QStringLiteral("object %1 is a stream without a dictionary").arg(old));
        dictionary.chop(2);
        QByteArray packed;
        if (!facts.filtered && !facts.metadata) {
            packed = deflated(data);
            if (packed.size() < data.size())
                dictionary += "/Filter/FlateDecode";
            else
                packed.clear();
        }
        // An empty `packed` stands for data that goes out unchanged. Empty data ends up here too,
        // since even nothing deflates to a few bytes and so gets no smaller.
        const QByteArray& body = packed.isEmpty() ? data : packed;
        dictionary += "/Length " + QByteArray::number(body.size()) + ">>";

        const int number = numbers_[old];
        entries_[number] = {CrossReferenceEntry::Type::InFile, out_.offset(), 0};
        out_.put(objectStart(number) + dictionary + "\nstream\n");
        out_.put(body);
        out_.put("\nendstream\nendobj\n");
    }

    void pack(int old) {
        const mupdf::Object object(ctx_, load(old));
        const int number = numbers_[old];
        if (!batch_.numbers.empty()) {
            batch_.offsets += ' ';
            batch_.objects += '\n';
        }
        // The offset counts from the start of the batch's first object. If object 3 is 10 bytes
        // long and object 4 follows, the pairs read "3 0 4 11", the newline between the two taking
        // one byte.
        batch_.offsets += QByteArray::number(number) + ' ' + QByteArray::number(batch_.objects.size());
        appendObject(batch_.objects, ctx_, object.get(), renumber_);
        batch_.numbers.push_back(number);
        // Checked after the object is added, so a single huge object still goes in whole. At 100
        // per stream, 250 small objects make streams of 100, 100 and 50, the last one flushed by
        // run().
        if (static_cast<int>(batch_.numbers.size()) >= options_.objectsPerStream ||
            batch_.objects.size() >= maxObjectStreamBytes)
            flush();
    }

    void flush() {
        if (batch_.numbers.empty())
            return;
        // The object stream takes the next number past those in use: with 5 objects to write,
        // `entries_` starts with 6 entries, so the first object stream is object 6 and the next
        // one 7.
        const int number = static_cast<int>(entries_.size());
        for (std::size_t i = 0; i < batch_.numbers.size(); ++i)
            entries_[batch_.numbers[i]] = {CrossReferenceEntry::Type::InObjectStream,
                                           static_cast<std::uint64_t>(number), static_cast<std::uint32_t>(i)};
        entries_.push_back({CrossReferenceEntry::Type::InFile, out_.offset(), 0});
        // This newline keeps the last offset apart from the first object and counts in /First, so
        // it must be added before the size is taken: "3 0 4 11" and the newline give 9.
        batch_.offsets += '\n';
        const QByteArray entries = "/Type/ObjStm/N " + QByteArray::number(batch_.numbers.size()) + "/First " +
                                   QByteArray::number(batch_.offsets.size()) + "/Filter/FlateDecode";
        out_.put(objectStart(number) + pdf::stream(entries, deflated(batch_.offsets + batch_.objects)) +
                 "\nendobj\n");
        batch_ = {};
    }

    QByteArray trailerEntries(const DocumentFacts& facts) const {
        QByteArray entries = "/Root " + pdf::reference(numbers_[graph_.root]);
        QByteArray info;
        // A reference is renumbered and a direct dictionary is spelled out in place. A missing
        // entry, or one leading to an object not written, comes out as null and is dropped.
        appendObject(info, ctx_, facts.info, renumber_);
        if (info != "null")
            entries += "/Info " + info;
        if (facts.id) {
            entries += "/ID";
            appendObject(entries, ctx_, facts.id, renumber_);
        }
        return entries;
    }

    void finish(const DocumentFacts& facts) {
        const int number = static_cast<int>(entries_.size());
        const std::uint64_t offset = out_.offset();
        // The cross-reference stream lists itself, so its own entry must be in place before the
        // entries are encoded.
        entries_.push_back({CrossReferenceEntry::Type::InFile, offset, 0});
        out_.put(objectStart(number) + crossReferenceStream(entries_, trailerEntries(facts)) + "\nendobj\n");
        out_.put("startxref\n" + QByteArray::number(static_cast<qulonglong>(offset)) + "\n%%EOF\n");
    }

    fz_context* ctx_;
    pdf_document* doc_;
    Output out_;
    const CompactionOptions& options_;
    std::stop_token stop_;
    ObjectGraph graph_;
    Duplicates duplicates_;
    std::vector<int> numbers_;  // indexed by old number; 0 for none
    Renumber renumber_;
    std::vector<CrossReferenceEntry> entries_;
    Batch batch_;
    int written_ = 0;
};

}  // namespace

Compaction writeWithObjectStreams(fz_context* ctx, pdf_document* doc, Writer& writer,
                                  const CompactionOptions& options, std::stop_token stop) {
    return Compactor(ctx, doc, writer, options, std::move(stop)).run();
}

}  // namespace quillmote::Compressor
