/*
 * Finds identical objects by spelling each one out, with its references renumbered to the objects
 * kept so far, and comparing digests of the spellings. Each merge can make the objects that refer
 * to the merged ones alike in turn, so rounds over the graph repeat until one merges nothing or
 * time runs out. The numbering grows from round to round and feeds back into the spelling, while
 * digests of stream data are worked out once and kept.
 */
#include "compressor/engine/DuplicateObjects.h"

#include "compressor/engine/MuPDF.h"
#include "compressor/engine/ObjectText.h"

#include "core/Cancelled.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QHash>

#include <map>
#include <utility>

namespace quillmote::Compressor {

namespace {

QByteArray digest(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QByteArray streamDigest(fz_context* ctx, pdf_document* doc, int number) {
    fz_buffer* raw = nullptr;
    if (const auto error = mupdf::attempt(ctx, [&] { raw = pdf_load_raw_stream_number(ctx, doc, number); }))
        throw mupdf::failureOf(*error, QStringLiteral("reading the data of object %1").arg(number));
    const mupdf::Buffer owner(ctx, raw);
    unsigned char* data = nullptr;
    const std::size_t size = fz_buffer_storage(ctx, raw, &data);
    // The bytes are hashed where they lie, without a copy, which holds only while the owner above
    // keeps the buffer alive.
    return digest(QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
}

class Search {
public:
    // The renumbering lambda captures this, so a Search has to stay where it was constructed.
    Search(fz_context* ctx, pdf_document* doc, const ObjectGraph& graph)
        : ctx_(ctx), doc_(doc), graph_(graph), renumber_([this](int number) { return keptFor(number); }) {
        found_.kept.resize(graph.kinds.size());
        for (std::size_t number = 0; number < found_.kept.size(); ++number)
            found_.kept[number] = static_cast<int>(number);
        for (const int number : graph.reached)
            if (isStream(number) && graph.mergeable[number])
                ++streamsOfLength_[graph.claimedLengths[number]];
    }

    // Whether the round merged anything; false also when it ran out of time.
    bool round(std::chrono::steady_clock::time_point deadline, const std::stop_token& stop) {
        // Begun afresh each round: a digest from an earlier round may spell references that have
        // been renumbered since.
        QHash<QByteArray, int> first;
        bool merged = false;
        for (const int number : graph_.reached) {
            if (stop.stop_requested())
                throw Cancelled{};
            if (std::chrono::steady_clock::now() >= deadline) {
                // Merges made earlier in this round stay in the result; returning false only ends
                // the search.
                found_.complete = false;
                return false;
            }
            if (!graph_.mergeable[number] || found_.kept[number] != number)
                continue;
            // A stream alone of its length is like no other, and its data need not be read.
            if (isStream(number) && streamsOfLength_[graph_.claimedLengths[number]] < 2)
                continue;
            // Merges count at once for the objects after them. Say 9 equals 4, 5 refers to 4 and
            // 10 to 9: in the order 4, 9, 5, 10 one round merges both pairs, but in the order 5,
            // 10, 4, 9 the pair 5 and 10 has to wait for the second.
            const QByteArray digest = key(number);
            const auto same = first.constFind(digest);
            if (same == first.cend()) {
                first.insert(digest, number);
            } else {
                found_.kept[number] = same.value();
                ++found_.merged;
                merged = true;
            }
        }
        return merged;
    }

    Duplicates result() && { return std::move(found_); }

private:
    bool isStream(int number) const { return graph_.kinds[number] == ObjectGraph::Kind::Stream; }

    // Numbers that the graph does not have all become 0, whatever they were.
    int keptFor(int number) const { return graph_.has(number) ? found_.kept[number] : 0; }

    QByteArray key(int number) {
        const mupdf::Object object(ctx_, loadObject(ctx_, doc_, number));
        // The kind first, so that no object's spelling can pass for a stream's.
        spelling_ = isStream(number) ? "S" : "O";
        appendObject(spelling_, ctx_, object.get(), renumber_, isStream(number));
        if (isStream(number)) {
            // A stream's dictionary is spelled again each round because its references may be
            // renumbered, but its data does not change, so that is loaded and hashed once.
            auto known = dataDigests_.find(number);
            if (known == dataDigests_.end())
                known = dataDigests_.emplace(number, streamDigest(ctx_, doc_, number)).first;
            spelling_ += "\nstream\n" + known->second;
        }
        return digest(spelling_);
    }

    fz_context* ctx_;
    pdf_document* doc_;
    const ObjectGraph& graph_;
    Renumber renumber_;
    Duplicates found_;
    std::map<std::int64_t, int> streamsOfLength_;
    std::map<int, QByteArray> dataDigests_;
    QByteArray spelling_;
};

}  // namespace

Duplicates findDuplicates(fz_context* ctx, pdf_document* doc, const ObjectGraph& graph,
                          std::chrono::steady_clock::time_point deadline, std::stop_token stop) {
    Search search(ctx, doc, graph);
    // This ends even without the deadline: a round that returns true has merged at least one
    // object, and a merged object is not looked at again.
    while (search.round(deadline, stop)) {
    }
    return std::move(search).result();
}

}  // namespace quillmote::Compressor
