#include "compressor/engine/StructureTree.h"

#include "compressor/engine/PageWeighing.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quillmote::Compressor {

namespace {

// Deeper than any tagged document nests its elements: a tree past it is left as it is there.
constexpr int deepestElement = 256;

// Only plain values live in this file's MuPDF calls: MuPDF may jump out of any of them.
struct Pruning {
    fz_context* ctx;
    std::vector<bool> pictures;  // by object number: the page objects to become pictures
    bool pruned = false;

    bool isPicture(pdf_obj* page) const {
        const int number = objectNumber(ctx, page);
        return number > 0 && static_cast<std::size_t>(number) < pictures.size() &&
               pictures[static_cast<std::size_t>(number)];
    }

    // Whether `kid` of an element on `page` stays: marked content and object references on
    // a picture go, and elements with nothing left.
    bool keeps(pdf_obj* kid, pdf_obj* page, int depth) {
        if (pdf_is_int(ctx, kid))
            return !isPicture(page);
        if (!pdf_is_dict(ctx, kid))
            return true;
        const char* type = pdf_to_name(ctx, pdf_dict_get(ctx, kid, PDF_NAME(Type)));
        if (std::strcmp(type, "MCR") == 0 || std::strcmp(type, "OBJR") == 0) {
            pdf_obj* own = pdf_dict_gets(ctx, kid, "Pg");
            return !isPicture(own ? own : page);
        }
        return pruneElement(kid, page, depth + 1);
    }

    // Prunes the kids of `element`; whether it has any left.
    bool pruneElement(pdf_obj* element, pdf_obj* page, int depth) {
        if (depth > deepestElement)
            return true;
        pdf_obj* own = pdf_dict_gets(ctx, element, "Pg");
        if (own)
            page = own;
        pdf_obj* kids = pdf_dict_get(ctx, element, PDF_NAME(K));
        if (!kids)
            return true;
        if (!pdf_is_array(ctx, kids)) {
            if (keeps(kids, page, depth))
                return true;
            pdf_dict_del(ctx, element, PDF_NAME(K));
            pruned = true;
            return false;
        }
        for (int i = pdf_array_len(ctx, kids) - 1; i >= 0; --i) {
            if (!keeps(pdf_array_get(ctx, kids, i), page, depth)) {
                pdf_array_delete(ctx, kids, i);
                pruned = true;
            }
        }
        return pdf_array_len(ctx, kids) > 0;
    }
};

// The number tree's entries, in order.
void collectEntries(fz_context* ctx, pdf_obj* node, std::vector<std::pair<int, pdf_obj*>>& entries,
                    int depth) {
    if (!node || depth > deepestElement)
        return;
    pdf_obj* numbers = pdf_dict_get(ctx, node, PDF_NAME(Nums));
    for (int i = 0; i + 1 < pdf_array_len(ctx, numbers); i += 2)
        entries.emplace_back(pdf_array_get_int(ctx, numbers, i), pdf_array_get(ctx, numbers, i + 1));
    pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
    for (int i = 0; i < pdf_array_len(ctx, kids); ++i)
        collectEntries(ctx, pdf_array_get(ctx, kids, i), entries, depth + 1);
}

// The keys into the parent tree of a page and its annotations, which it then loses.
void takeKeys(fz_context* ctx, pdf_obj* page, std::vector<int>& keys) {
    if (pdf_obj* key = pdf_dict_get(ctx, page, PDF_NAME(StructParents)))
        keys.push_back(pdf_to_int(ctx, key));
    pdf_dict_del(ctx, page, PDF_NAME(StructParents));
    pdf_obj* annotations = pdf_dict_get(ctx, page, PDF_NAME(Annots));
    for (int i = 0; i < pdf_array_len(ctx, annotations); ++i) {
        pdf_obj* annotation = pdf_array_get(ctx, annotations, i);
        if (pdf_obj* key = pdf_dict_get(ctx, annotation, PDF_NAME(StructParent)))
            keys.push_back(pdf_to_int(ctx, key));
        pdf_dict_del(ctx, annotation, PDF_NAME(StructParent));
    }
}

// The parent tree again, as one flat list, without the entries of `keys`.
void rebuildParentTree(fz_context* ctx, pdf_document* doc, pdf_obj* root, const std::vector<int>& keys) {
    std::vector<std::pair<int, pdf_obj*>> entries;
    collectEntries(ctx, pdf_dict_gets(ctx, root, "ParentTree"), entries, 0);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    pdf_obj* numbers = pdf_new_array(ctx, doc, 2 * static_cast<int>(entries.size()));
    fz_try(ctx) {
        for (const auto& [key, value] : entries) {
            if (std::find(keys.begin(), keys.end(), key) != keys.end())
                continue;
            pdf_array_push_int(ctx, numbers, key);
            pdf_array_push(ctx, numbers, value);
        }
        pdf_obj* tree = pdf_new_dict(ctx, doc, 1);
        pdf_dict_puts_drop(ctx, root, "ParentTree", tree);
        pdf_dict_put(ctx, tree, PDF_NAME(Nums), numbers);
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, numbers);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

}  // namespace

void pruneStructureTree(fz_context* ctx, pdf_document* doc, const std::vector<int>& picturePages) {
    std::vector<int> keys;
    std::vector<std::pair<int, pdf_obj*>> entries;
    Pruning pruning{ctx, {}, false};
    const auto error = mupdf::attempt(ctx, [&] {
        pdf_obj* catalog = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
        pdf_obj* root = pdf_dict_gets(ctx, catalog, "StructTreeRoot");
        if (!root)
            return;
        pruning.pictures.assign(static_cast<std::size_t>(pdf_xref_len(ctx, doc)), false);
        for (const int index : picturePages) {
            pdf_obj* page = pdf_lookup_page_obj(ctx, doc, index);
            const int number = objectNumber(ctx, page);
            if (number > 0 && static_cast<std::size_t>(number) < pruning.pictures.size())
                pruning.pictures[static_cast<std::size_t>(number)] = true;
            takeKeys(ctx, page, keys);
        }
        if (!pruning.pruneElement(root, nullptr, 0)) {
            pdf_dict_dels(ctx, catalog, "StructTreeRoot");
            pdf_dict_dels(ctx, catalog, "MarkInfo");
            return;
        }
        rebuildParentTree(ctx, doc, root, keys);
        if (pruning.pruned)
            pdf_dict_dels(ctx, root, "IDTree");
    });
    if (error)
        throw mupdf::failureOf(*error, QStringLiteral("cannot prune the structure tree"));
}

}  // namespace quillmote::Compressor
