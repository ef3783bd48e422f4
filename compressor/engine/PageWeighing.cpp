#include "compressor/engine/PageWeighing.h"

#include <cstring>

namespace quillmote::Compressor {

namespace {

bool isDrawingKey(const char* key) {
    for (const char* drawing : drawingKeys) {
        if (std::strcmp(key, drawing) == 0)
            return true;
    }
    return false;
}

// How each object of the document takes part in the weighing.
enum class Role : char {
    Unseen,
    PageNode,   // a page or a node of the page tree: never walked into
    Protected,  // reached from outside the pages' drawing: stays whatever the pages become
};

// Goes from `root` through dictionaries, arrays and references. `admit(number)` decides
// whether a referenced object is entered (and marks it); `found(ref)` is told of each
// entered object. /Parent and /P lead back up (to a page tree node, an annotation's page, a
// structure element's parent) and are never followed. Only plain values live here: MuPDF
// may jump out of any call.
template <class Admit, class Found>
void walk(fz_context* ctx, pdf_obj* root, std::vector<pdf_obj*>& stack, int objectCount, Admit&& admit,
          Found&& found) {
    stack.clear();
    stack.push_back(root);
    while (!stack.empty()) {
        pdf_obj* obj = stack.back();
        stack.pop_back();
        if (pdf_is_indirect(ctx, obj)) {
            const int number = pdf_to_num(ctx, obj);
            if (number <= 0 || number >= objectCount || !admit(number))
                continue;
            found(obj);
            obj = pdf_resolve_indirect(ctx, obj);
        }
        if (pdf_is_dict(ctx, obj)) {
            const int length = pdf_dict_len(ctx, obj);
            for (int i = 0; i < length; ++i) {
                pdf_obj* key = pdf_dict_get_key(ctx, obj, i);
                if (pdf_name_eq(ctx, key, PDF_NAME(Parent)) || pdf_name_eq(ctx, key, PDF_NAME(P)))
                    continue;
                stack.push_back(pdf_dict_get_val(ctx, obj, i));
            }
        } else if (pdf_is_array(ctx, obj)) {
            const int length = pdf_array_len(ctx, obj);
            for (int i = 0; i < length; ++i)
                stack.push_back(pdf_array_get(ctx, obj, i));
        }
    }
}

// The bytes an object takes when written out again: its text, and a stream's data as stored.
std::int64_t writtenSize(fz_context* ctx, pdf_obj* ref) {
    pdf_obj* obj = pdf_resolve_indirect(ctx, ref);
    std::size_t length = 0;
    char* text = pdf_sprint_obj(ctx, nullptr, 0, &length, obj, 1, 0);
    fz_free(ctx, text);
    std::int64_t size = static_cast<std::int64_t>(length) + 40;  // "n 0 obj", "endobj", its xref entry
    if (pdf_is_stream(ctx, ref))
        size += pdf_dict_get_int(ctx, obj, PDF_NAME(Length));
    return size;
}

bool hasWidget(fz_context* ctx, pdf_obj* page) {
    pdf_obj* annotations = pdf_dict_get(ctx, page, PDF_NAME(Annots));
    const int count = pdf_array_len(ctx, annotations);
    for (int i = 0; i < count; ++i) {
        if (pdf_name_eq(ctx, pdf_dict_get(ctx, pdf_array_get(ctx, annotations, i), PDF_NAME(Subtype)),
                        PDF_NAME(Widget)))
            return true;
    }
    return false;
}

}  // namespace

int objectNumber(fz_context* ctx, pdf_obj* obj) {
    return pdf_is_indirect(ctx, obj) ? pdf_to_num(ctx, obj) : pdf_obj_parent_num(ctx, obj);
}

PageCosts weighPages(fz_context* c, pdf_document* doc, int pages) {
    PageCosts costs;
    std::vector<pdf_obj*> stack;
    int objectCount = 0;
    if (const auto error = mupdf::attempt(c, [&] { objectCount = pdf_xref_len(c, doc); }))
        throw mupdf::failureOf(*error, QStringLiteral("cannot count the objects"));
    std::vector<Role> roles(static_cast<std::size_t>(objectCount), Role::Unseen);
    std::vector<int> seenOnPage(static_cast<std::size_t>(objectCount), -1);
    std::vector<int> indexOf(static_cast<std::size_t>(objectCount), -1);
    costs.objects.assign(static_cast<std::size_t>(pages), {});
    costs.mustKeep.assign(static_cast<std::size_t>(pages), false);
    stack.reserve(1024);

    const auto roleOf = [&](int number) -> Role& { return roles[static_cast<std::size_t>(number)]; };
    const auto markPageNodes = [&] {
        for (int i = 0; i < pages; ++i) {
            pdf_obj* node = pdf_lookup_page_obj(c, doc, i);
            // The walk up stops at a node already marked, which also ends a loop of parents.
            while (node) {
                const int number = objectNumber(c, node);
                if (number <= 0 || number >= objectCount || roleOf(number) == Role::PageNode)
                    break;
                roleOf(number) = Role::PageNode;
                node = pdf_dict_get(c, node, PDF_NAME(Parent));
            }
        }
    };
    const auto protect = [&](pdf_obj* root) {
        walk(
            c, root, stack, objectCount,
            [&](int number) {
                if (roleOf(number) != Role::Unseen)
                    return false;
                roleOf(number) = Role::Protected;
                return true;
            },
            [](pdf_obj*) {});
    };
    const auto protectOutside = [&] {
        protect(pdf_trailer(c, doc));
        for (int i = 0; i < pages; ++i) {
            pdf_obj* page = pdf_lookup_page_obj(c, doc, i);
            const int length = pdf_dict_len(c, page);
            for (int k = 0; k < length; ++k) {
                const char* key = pdf_to_name(c, pdf_dict_get_key(c, page, k));
                if (!isDrawingKey(key) && std::strcmp(key, "Parent") != 0)
                    protect(pdf_dict_get_val(c, page, k));
            }
        }
    };
    if (const auto error = mupdf::attempt(c, [&] {
            markPageNodes();
            protectOutside();
        }))
        throw mupdf::failureOf(*error, QStringLiteral("cannot read the document's objects"));

    for (int i = 0; i < pages; ++i) {
        auto& objects = costs.objects[static_cast<std::size_t>(i)];
        bool widgets = false;
        const auto error = mupdf::attempt(c, [&] {
            pdf_obj* page = pdf_lookup_page_obj(c, doc, i);
            widgets = hasWidget(c, page);
            for (const char* key : drawingKeys) {
                pdf_obj* value = std::strcmp(key, "Resources") == 0
                                     ? pdf_dict_get_inheritable(c, page, PDF_NAME(Resources))
                                     : pdf_dict_gets(c, page, key);
                walk(
                    c, value, stack, objectCount,
                    [&](int number) {
                        auto& seen = seenOnPage[static_cast<std::size_t>(number)];
                        if (roleOf(number) != Role::Unseen || seen == i)
                            return false;
                        seen = i;
                        return true;
                    },
                    [&](pdf_obj* ref) {
                        auto& index = indexOf[static_cast<std::size_t>(pdf_to_num(c, ref))];
                        if (index < 0) {
                            index = static_cast<int>(costs.sizes.size());
                            costs.sizes.push_back(writtenSize(c, ref));
                            costs.numbers.push_back(pdf_to_num(c, ref));
                        }
                        objects.push_back(index);
                    });
            }
        });
        if (error)
            throw mupdf::failureOf(*error, QStringLiteral("cannot read the objects of page %1").arg(i + 1));
        costs.mustKeep[static_cast<std::size_t>(i)] = widgets;
    }
    return costs;
}

}  // namespace quillmote::Compressor
