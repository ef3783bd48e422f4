/*
 * Walks a PDF from its trailer and records which numbered objects can be reached, what kind each
 * is and whether it may be merged with another. The trailer's entries seed a list of pending
 * numbers; each object taken from it is loaded, classified and then passed through `appendObject`,
 * whose callback adds the references it meets. The text produced on the way is thrown away. A
 * MuPDF error becomes a Failure and a stop request becomes Cancelled, so a graph is returned only
 * when the walk has finished.
 */
#include "compressor/engine/ObjectGraph.h"

#include "compressor/engine/MuPDF.h"
#include "compressor/engine/ObjectText.h"

#include "core/Cancelled.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace quillmote::Compressor {

namespace {

Failure damaged(const QString& reason) {
    return {Failure::Kind::Damaged, reason};
}

// `root` and `info` stay 0 unless the trailer refers to them indirectly. The pointers in `kept`
// are borrowed from the trailer and must not be dropped.
struct Roots {
    int size = 0;
    int root = 0;
    int info = 0;
    // What the trailer holds that the new file's trailer keeps: a direct value may still
    // lead to objects.
    pdf_obj* kept[3] = {};
};

Roots trailerRoots(fz_context* ctx, pdf_document* doc) {
    Roots roots;
    const auto error = mupdf::attempt(ctx, [&] {
        pdf_obj* trailer = pdf_trailer(ctx, doc);
        roots.size = pdf_xref_len(ctx, doc);
        roots.kept[0] = pdf_dict_get(ctx, trailer, PDF_NAME(Root));
        roots.kept[1] = pdf_dict_get(ctx, trailer, PDF_NAME(Info));
        roots.kept[2] = pdf_dict_get(ctx, trailer, PDF_NAME(ID));
        if (pdf_is_indirect(ctx, roots.kept[0]))
            roots.root = pdf_to_num(ctx, roots.kept[0]);
        if (pdf_is_indirect(ctx, roots.kept[1]))
            roots.info = pdf_to_num(ctx, roots.kept[1]);
    });
    if (error)
        throw mupdf::failureOf(*error, QStringLiteral("reading the trailer"));
    return roots;
}

// An object that is not a dictionary, such as an array or a number, keeps the default and counts
// as mergeable.
struct Facts {
    bool stream = false;
    bool null = false;
    bool mergeable = true;
    std::int64_t length = 0;
};

bool namesIdentity(const char* type) {
    static constexpr const char* types[] = {"Catalog", "Pages", "Page",           "Annot",
                                            "OCG",     "OCMD",  "StructTreeRoot", "StructElem",
                                            "MCR",     "OBJR",  "Outlines",       "Sig"};
    return std::any_of(std::begin(types), std::end(types),
                       [&](const char* name) { return std::strcmp(name, type) == 0; });
}

Facts factsOf(fz_context* ctx, pdf_document* doc, int number, pdf_obj* object) {
    Facts facts;
    const auto error = mupdf::attempt(ctx, [&] {
        facts.null = pdf_is_null(ctx, object);
        facts.stream = pdf_obj_num_is_stream(ctx, doc, number);
        // This is the length the dictionary states, not one measured from the stream's data.
        if (facts.stream)
            facts.length = pdf_to_int64(ctx, pdf_dict_get(ctx, object, PDF_NAME(Length)));
        if (pdf_is_dict(ctx, object)) {
            // A tree's nodes, and whatever names the page or the field it belongs to.
            const bool placed =
                pdf_dict_get(ctx, object, PDF_NAME(Parent)) || pdf_dict_get(ctx, object, PDF_NAME(Kids)) ||
                pdf_dict_get(ctx, object, PDF_NAME(P)) || pdf_dict_get(ctx, object, PDF_NAME(FT)) ||
                pdf_dict_get(ctx, object, PDF_NAME(Rect));
            // A missing Type gives an empty name, which matches nothing in the list, so such a
            // dictionary stays mergeable unless one of the keys above places it.
            facts.mergeable =
                !placed && !namesIdentity(pdf_to_name(ctx, pdf_dict_get(ctx, object, PDF_NAME(Type))));
        }
    });
    if (error)
        throw mupdf::failureOf(*error, QStringLiteral("reading object %1").arg(number));
    return facts;
}

}  // namespace

// The caller owns the reference returned and has to drop it.
pdf_obj* loadObject(fz_context* ctx, pdf_document* doc, int number) {
    pdf_obj* object = nullptr;
    if (const auto error = mupdf::attempt(ctx, [&] { object = pdf_load_object(ctx, doc, number); }))
        throw mupdf::failureOf(*error, QStringLiteral("reading object %1").arg(number));
    return object;
}

ObjectGraph reachableObjects(fz_context* ctx, pdf_document* doc, std::stop_token stop) {
    const Roots roots = trailerRoots(ctx, doc);
    ObjectGraph graph;
    const auto size = static_cast<std::size_t>(std::max(roots.size, 0));
    graph.kinds.assign(size, ObjectGraph::Kind::Absent);
    graph.mergeable.assign(size, false);
    graph.claimedLengths.assign(size, 0);
    std::vector<bool> seen(size, false);
    std::vector<int> pending;
    const auto reach = [&](int number) {
        // Marking a number when it is queued, not when it is loaded, queues it once however many
        // objects refer to it, and lets cycles end. With a size of 5, only 1 to 4 pass; 0 and
        // dangling numbers are ignored, which also keeps the indexing in range.
        if (number > 0 && number < roots.size && !seen[number]) {
            seen[number] = true;
            pending.push_back(number);
        }
        return number;
    };
    QByteArray scratch;
    for (pdf_obj* kept : roots.kept)
        appendObject(scratch, ctx, kept, reach);
    while (!pending.empty()) {
        if (stop.stop_requested())
            throw Cancelled{};
        const int number = pending.back();
        pending.pop_back();
        const mupdf::Object object(ctx, loadObject(ctx, doc, number));
        const Facts facts = factsOf(ctx, doc, number, object.get());
        // A null object stays Absent and out of `reached`, though others may refer to it.
        if (facts.null)
            continue;
        graph.kinds[number] = facts.stream ? ObjectGraph::Kind::Stream : ObjectGraph::Kind::Object;
        // The catalog and the information dictionary are singled out by number, since either may
        // lack the keys and Type that `factsOf` looks for.
        graph.mergeable[number] = facts.mergeable && number != roots.root && number != roots.info;
        graph.claimedLengths[number] = facts.length;
        graph.reached.push_back(number);
        scratch.clear();
        appendObject(scratch, ctx, object.get(), reach, facts.stream);
    }
    // Entry 0 is never filled in, so a trailer without an indirect Root fails here too.
    if (!graph.has(roots.root))
        throw damaged(QStringLiteral("the document has no catalog"));
    graph.root = roots.root;
    graph.info = graph.has(roots.info) ? roots.info : 0;
    // The walk takes the newest pending number first, so the numbers were gathered out of order.
    std::sort(graph.reached.begin(), graph.reached.end());
    return graph;
}

}  // namespace quillmote::Compressor
