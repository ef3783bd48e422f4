#include "compressor/engine/MixedCopy.h"

#include "compressor/engine/Deflate.h"
#include "compressor/engine/ImageRecompression.h"
#include "compressor/engine/PDFSyntax.h"
#include "compressor/engine/PageWeighing.h"
#include "compressor/engine/PixelSize.h"
#include "compressor/engine/RewrittenPDF.h"
#include "compressor/engine/StructureTree.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <set>
#include <utility>

namespace quillmote::Compressor {

namespace {

Failure damaged(const QString& reason) {
    return {Failure::Kind::Damaged, reason};
}

// What a picture adds beside its JPEG: its image dictionary, its content and its resources.
constexpr std::int64_t pictureOverhead = 240;

// The attributes a page may inherit from the page tree.
constexpr std::array inheritedKeys = {"Resources", "MediaBox", "CropBox", "Rotate"};

// Whether a signature field holds a signature (or the form says one exists), which a
// rewrite of the file would break.
bool isSigned(fz_context* ctx, pdf_document* doc, std::vector<pdf_obj*>& stack) {
    pdf_obj* form = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/AcroForm");
    if (pdf_dict_get_int(ctx, form, PDF_NAME(SigFlags)) & 1)
        return true;
    stack.clear();
    stack.push_back(pdf_dict_get(ctx, form, PDF_NAME(Fields)));
    // A field tree deeper or wider than any form has is damaged, not signed.
    for (int visited = 0; !stack.empty() && visited < 1000000; ++visited) {
        pdf_obj* field = stack.back();
        stack.pop_back();
        if (!field)
            continue;
        if (pdf_is_array(ctx, field)) {
            for (int i = 0; i < pdf_array_len(ctx, field); ++i)
                stack.push_back(pdf_array_get(ctx, field, i));
            continue;
        }
        if (pdf_name_eq(ctx, pdf_dict_get(ctx, field, PDF_NAME(FT)), PDF_NAME(Sig)) &&
            pdf_dict_get(ctx, field, PDF_NAME(V)))
            return true;
        stack.push_back(pdf_dict_get(ctx, field, PDF_NAME(Kids)));
    }
    return false;
}

// The JPEG of a white page of `size` pixels.
std::int64_t blankPictureBytes(PixelSize size, double quality, const JPEGOptions& jpeg, GreyRows& greyRows) {
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    constexpr int bandRows = 16;
    const std::vector<unsigned char> white(static_cast<std::size_t>(width) * 3 * bandRows, 0xFF);
    PageEncoder encoder(width, height, quality, jpeg, greyRows);
    for (int y = 0; y < height; y += bandRows)
        encoder.addRows(white.data(), std::min(bandRows, height - y), 3 * static_cast<std::ptrdiff_t>(width));
    return encoder.finish().jpeg.size();
}

// MuPDF's object of the page's kind, parsed from our own spelling of it.
pdf_obj* parsedObject(fz_context* ctx, pdf_document* doc, const QByteArray& text) {
    pdf_obj* obj = nullptr;
    fz_var(obj);
    fz_stream* stream = fz_open_memory(ctx, reinterpret_cast<const unsigned char*>(text.constData()),
                                       static_cast<std::size_t>(text.size()));
    pdf_lexbuf lexbuf;
    pdf_lexbuf_init(ctx, &lexbuf, PDF_LEXBUF_SMALL);
    fz_try(ctx) {
        obj = pdf_parse_stm_obj(ctx, doc, stream, &lexbuf);
    }
    fz_always(ctx) {
        pdf_lexbuf_fin(ctx, &lexbuf);
        fz_drop_stream(ctx, stream);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return obj;
}

// Our spelling of one object, its dictionary apart from its stream's data when it has one.
struct SpelledObject {
    QByteArray dictionary;
    std::optional<QByteArray> data;
};

SpelledObject split(const QByteArray& object) {
    static const QByteArray begin = "\nstream\n";
    static const QByteArray end = "\nendstream";
    const qsizetype start = object.indexOf(begin);
    if (start < 0)
        return {object, std::nullopt};
    const qsizetype dataStart = start + begin.size();
    return {object.left(start), object.mid(dataStart, object.lastIndexOf(end) - dataStart)};
}

}  // namespace

struct MixedCopy::State {
    SourceDocument document;
    Settings settings;
    JPEGOptions jpeg;
    PageCosts costs;
    std::vector<std::optional<std::int64_t>> pictureCost;
    struct Picture {
        PageImage image;
        QByteArray words;  // the page's invisible text, set in copy space
    };
    std::map<int, Picture> pictures;
    TextLayer text;
    std::vector<pdf_obj*> stack;               // the walks' own, kept for its memory
    std::vector<std::int64_t> blankBytes;      // per page: its picture were it blank, 0 when unknown
    std::int64_t offeredBytes = 0;             // of the pictures offered, blank ones for undrawn pages
    std::int64_t pageObjectsBytes = 0;         // of every object the pages draw from, each once
    std::int64_t keptPicturesBytes = 0;        // of the pictures in `pictures`
    std::set<std::pair<double, int>> promise;  // of each picture held: its cost over what it could free
    std::vector<RecompressedImage> images;     // of the pages' images, made while the pages are drawn

    fz_context* ctx() const { return document.context().get(); }
    pdf_document* pdf() const { return document.pdf(); }
    int pageCount() const { return document.pageCount(); }

    void refuseRewriting();
    void measureBlankPictures();
    void pushDownInherited();
    void makePicture(int index, const Picture& picture, int& font);
    void addTextFont(int font);
};

void MixedCopy::State::refuseRewriting() {
    if (!pdf())
        throw damaged(QStringLiteral("the document is not read as a PDF"));
    // One the user's password opened is rewritten without its encryption, as its copy of
    // pictures is; one that opens without a password keeps what its encryption restricts.
    if (pdf()->crypt && !document.unlockedWithPassword())
        throw damaged(QStringLiteral("the document is encrypted, and a rewrite would drop its encryption"));
    bool signedDocument = false;
    if (const auto error = mupdf::attempt(ctx(), [&] { signedDocument = isSigned(ctx(), pdf(), stack); }))
        throw mupdf::failureOf(*error, QStringLiteral("cannot read the form"));
    if (signedDocument)
        throw damaged(QStringLiteral("the document is signed, and a rewrite would break its signature"));
}

void MixedCopy::State::measureBlankPictures() {
    fz_context* c = ctx();
    pdf_document* doc = pdf();
    blankBytes.assign(static_cast<std::size_t>(pageCount()), 0);
    std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> bySize;
    GreyRows greyRows;
    for (int i = 0; i < pageCount(); ++i) {
        fz_rect box{};
        fz_matrix pageMatrix = fz_identity;
        if (mupdf::attempt(
                c, [&] { pdf_page_obj_transform(c, pdf_lookup_page_obj(c, doc, i), &box, &pageMatrix); }))
            continue;
        const fz_rect bounds = fz_transform_rect(box, pageMatrix);
        try {
            const PixelSize size = pixelSize(static_cast<double>(bounds.x1) - bounds.x0,
                                             static_cast<double>(bounds.y1) - bounds.y0, settings.dpi);
            auto [known, added] = bySize.try_emplace({size.width, size.height}, 0);
            if (added)
                known->second = blankPictureBytes(size, settings.jpegQuality, jpeg, greyRows);
            blankBytes[static_cast<std::size_t>(i)] = known->second;
        } catch (const Failure&) {
            // A page that cannot be drawn fails the copy of pictures anyway; it is drawn.
        }
    }
}

void MixedCopy::State::pushDownInherited() {
    fz_context* c = ctx();
    pdf_document* doc = pdf();
    // An inherited dictionary written in a tree node is given a number of its own, so that
    // the pages share it rather than each holding a copy.
    std::vector<std::pair<pdf_obj*, pdf_obj*>> numbered;
    const auto error = mupdf::attempt(c, [&] {
        for (int i = 0; i < pageCount(); ++i) {
            pdf_obj* page = pdf_lookup_page_obj(c, doc, i);
            for (const char* key : inheritedKeys) {
                if (pdf_dict_gets(c, page, key))
                    continue;
                pdf_obj* value = pdf_dict_get_inheritable(c, page, pdf_new_name(c, key));
                if (!value)
                    continue;
                if (pdf_is_dict(c, value) && !pdf_is_indirect(c, value)) {
                    pdf_obj* ref = nullptr;
                    for (const auto& [direct, indirect] : numbered) {
                        if (direct == value)
                            ref = indirect;
                    }
                    if (!ref) {
                        ref = pdf_add_object(c, doc, value);
                        numbered.emplace_back(value, ref);
                    }
                    value = ref;
                }
                pdf_dict_puts(c, page, key, value);
            }
        }
        for (int i = 0; i < pageCount(); ++i) {
            pdf_obj* node = pdf_dict_get(c, pdf_lookup_page_obj(c, doc, i), PDF_NAME(Parent));
            for (int depth = 0; node && depth < 64; ++depth) {
                for (const char* key : inheritedKeys)
                    pdf_dict_dels(c, node, key);
                node = pdf_dict_get(c, node, PDF_NAME(Parent));
            }
        }
    });
    // The tree nodes' inherited values are no longer needed, but the numbered copies are.
    static_cast<void>(mupdf::attempt(c, [&] {
        for (const auto& [direct, indirect] : numbered)
            pdf_drop_obj(c, indirect);
    }));
    if (error)
        throw mupdf::failureOf(*error, QStringLiteral("cannot give the pages their inherited attributes"));
}

void MixedCopy::State::makePicture(int index, const Picture& picture, int& font) {
    fz_context* c = ctx();
    pdf_document* doc = pdf();
    fz_rect box{};
    fz_matrix pageMatrix = fz_identity;
    if (const auto error = mupdf::attempt(
            c, [&] { pdf_page_obj_transform(c, pdf_lookup_page_obj(c, doc, index), &box, &pageMatrix); }))
        throw mupdf::failureOf(*error, QStringLiteral("cannot measure page %1").arg(index + 1));
    // The picture shows the page upright, as MuPDF bounds it; the page keeps its boxes and
    // rotation (which its links and every destination on it are given in), so the picture
    // is drawn back through the page's own transform.
    const fz_rect bounds = fz_transform_rect(box, pageMatrix);
    const fz_matrix toPage =
        fz_concat(fz_make_matrix(1, 0, 0, -1, bounds.x0, bounds.y1), fz_invert_matrix(pageMatrix));
    const double width = static_cast<double>(bounds.x1) - bounds.x0;
    const double height = static_cast<double>(bounds.y1) - bounds.y0;
    const QByteArray content =
        "q " + pdf::points(toPage.a) + ' ' + pdf::points(toPage.b) + ' ' + pdf::points(toPage.c) + ' ' +
        pdf::points(toPage.d) + ' ' + pdf::points(toPage.e) + ' ' + pdf::points(toPage.f) + " cm q " +
        pdf::points(width) + " 0 0 " + pdf::points(height) + " 0 0 cm /Im0 Do Q\n" + picture.words + "Q";
    const QByteArray& jpeg = picture.image.jpeg;
    const auto error = mupdf::attempt(c, [&] {
        pdf_obj* page = pdf_lookup_page_obj(c, doc, index);
        pdf_obj* image = pdf_new_dict(c, doc, 8);
        pdf_obj* imageRef = nullptr;
        pdf_obj* contentRef = nullptr;
        fz_buffer* buffer = nullptr;
        fz_var(imageRef);
        fz_var(contentRef);
        fz_var(buffer);
        fz_try(c) {
            pdf_dict_put(c, image, PDF_NAME(Type), PDF_NAME(XObject));
            pdf_dict_put(c, image, PDF_NAME(Subtype), PDF_NAME(Image));
            pdf_dict_put_int(c, image, PDF_NAME(Width), picture.image.width);
            pdf_dict_put_int(c, image, PDF_NAME(Height), picture.image.height);
            pdf_dict_put(c, image, PDF_NAME(ColorSpace),
                         picture.image.components == 1 ? PDF_NAME(DeviceGray) : PDF_NAME(DeviceRGB));
            pdf_dict_put_int(c, image, PDF_NAME(BitsPerComponent), 8);
            pdf_dict_put(c, image, PDF_NAME(Filter), PDF_NAME(DCTDecode));
            buffer =
                fz_new_buffer_from_copied_data(c, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                                               static_cast<std::size_t>(jpeg.size()));
            imageRef = pdf_add_stream(c, doc, buffer, image, 1);
            fz_drop_buffer(c, buffer);
            buffer = nullptr;
            buffer =
                fz_new_buffer_from_copied_data(c, reinterpret_cast<const unsigned char*>(content.constData()),
                                               static_cast<std::size_t>(content.size()));
            contentRef = pdf_add_stream(c, doc, buffer, nullptr, 0);

            pdf_obj* resources = pdf_dict_put_dict(c, page, PDF_NAME(Resources), 2);
            pdf_dict_put(c, pdf_dict_put_dict(c, resources, PDF_NAME(XObject), 1), pdf_new_name(c, "Im0"),
                         imageRef);
            if (!picture.words.isEmpty()) {
                if (font == 0)
                    font = pdf_create_object(c, doc);
                pdf_dict_put_drop(c, pdf_dict_put_dict(c, resources, PDF_NAME(Font), 1),
                                  pdf_new_name(c, TextLayer::fontName), pdf_new_indirect(c, doc, font, 0));
            }
            pdf_dict_put(c, page, PDF_NAME(Contents), contentRef);
            for (const char* key : drawingKeys) {
                if (std::strcmp(key, "Contents") != 0 && std::strcmp(key, "Resources") != 0)
                    pdf_dict_dels(c, page, key);
            }
            pdf_dict_del(c, page, PDF_NAME(StructParents));
            // The picture shows every annotation but links, which stay live: only links
            // are left on the page, so that nothing is drawn twice.
            pdf_obj* annotations = pdf_dict_get(c, page, PDF_NAME(Annots));
            if (annotations) {
                pdf_obj* links = pdf_new_array(c, doc, 4);
                for (int i = 0; i < pdf_array_len(c, annotations); ++i) {
                    pdf_obj* annotation = pdf_array_get(c, annotations, i);
                    if (pdf_name_eq(c, pdf_dict_get(c, annotation, PDF_NAME(Subtype)), PDF_NAME(Link)))
                        pdf_array_push(c, links, annotation);
                }
                if (pdf_array_len(c, links) > 0)
                    pdf_dict_put_drop(c, page, PDF_NAME(Annots), links);
                else {
                    pdf_drop_obj(c, links);
                    pdf_dict_del(c, page, PDF_NAME(Annots));
                }
            }
        }
        fz_always(c) {
            fz_drop_buffer(c, buffer);
            pdf_drop_obj(c, contentRef);
            pdf_drop_obj(c, imageRef);
            pdf_drop_obj(c, image);
        }
        fz_catch(c) {
            fz_rethrow(c);
        }
    });
    if (error)
        throw mupdf::failureOf(*error, QStringLiteral("cannot make page %1 a picture").arg(index + 1));
}

void MixedCopy::State::addTextFont(int font) {
    fz_context* c = ctx();
    pdf_document* doc = pdf();
    int first = 0;
    if (const auto error = mupdf::attempt(c, [&] { first = pdf_xref_len(c, doc); }))
        throw mupdf::failureOf(*error, QStringLiteral("cannot add the text's font"));
    const std::vector<QByteArray> objects = text.fontObjects(first);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const SpelledObject spelled = split(objects[i]);
        const auto error = mupdf::attempt(c, [&] {
            const int number = i == 0 ? font : pdf_create_object(c, doc);
            if (i > 0 && number != first + static_cast<int>(i) - 1)
                fz_throw(c, FZ_ERROR_GENERIC, "the font's objects are not numbered in sequence");
            pdf_obj* obj = parsedObject(c, doc, spelled.dictionary);
            fz_buffer* data = nullptr;
            pdf_obj* ref = nullptr;
            fz_var(data);
            fz_var(ref);
            fz_try(c) {
                pdf_update_object(c, doc, number, obj);
                if (spelled.data) {
                    data = fz_new_buffer_from_copied_data(
                        c, reinterpret_cast<const unsigned char*>(spelled.data->constData()),
                        static_cast<std::size_t>(spelled.data->size()));
                    ref = pdf_new_indirect(c, doc, number, 0);
                    pdf_update_stream(c, doc, ref, data, 1);
                }
            }
            fz_always(c) {
                pdf_drop_obj(c, ref);
                fz_drop_buffer(c, data);
                pdf_drop_obj(c, obj);
            }
            fz_catch(c) {
                fz_rethrow(c);
            }
        });
        if (error)
            throw mupdf::failureOf(*error, QStringLiteral("cannot add the text's font"));
    }
}

MixedCopy::MixedCopy(std::unique_ptr<State> state) : state_(std::move(state)) {}
MixedCopy::MixedCopy(MixedCopy&&) noexcept = default;
MixedCopy& MixedCopy::operator=(MixedCopy&&) noexcept = default;
MixedCopy::~MixedCopy() = default;

MixedCopy MixedCopy::prepare(std::shared_ptr<const SourceFile> file, const Settings& settings,
                             const JPEGOptions& jpeg) {
    auto state = std::make_unique<State>(State{
        SourceDocument::open(std::move(file)), settings, jpeg, {}, {}, {}, {}, {}, {}, 0, 0, 0, {}, {}});
    state->refuseRewriting();
    State& s = *state;
    s.costs = weighPages(s.ctx(), s.pdf(), s.pageCount());
    s.pictureCost.assign(static_cast<std::size_t>(s.pageCount()), std::nullopt);
    s.pageObjectsBytes = std::accumulate(s.costs.sizes.begin(), s.costs.sizes.end(), std::int64_t{0});
    s.images = recompressImages(s.ctx(), s.pdf(), s.costs, settings, jpeg);
    return MixedCopy(std::move(state));
}

std::vector<bool> MixedCopy::undrawnPages(std::int64_t sourceBytes) {
    State& s = *state_;
    std::vector<bool> undrawn(static_cast<std::size_t>(s.pageCount()), false);
    if (s.pageCount() == 1)
        return undrawn;
    s.measureBlankPictures();
    const std::int64_t blank = std::accumulate(s.blankBytes.begin(), s.blankBytes.end(), std::int64_t{0});
    // A rewrite may grow what it keeps by a quarter (object streams undone, say).
    if (sourceBytes + sourceBytes / 4 >= blank)
        return undrawn;
    for (int i = 1; i < s.pageCount(); ++i) {
        const auto index = static_cast<std::size_t>(i);
        undrawn[index] = s.costs.mustKeep[index] || s.costs.mostFreedBy(i) < s.blankBytes[index];
    }
    return undrawn;
}

std::int64_t MixedCopy::leastPicturesBytes() const {
    return state_->offeredBytes;
}

void MixedCopy::offer(int index, const RenderedPage& page) {
    State& s = *state_;
    const auto i = static_cast<std::size_t>(index);
    if (page.image.jpeg.isEmpty()) {
        s.offeredBytes += s.blankBytes.at(i);
        return;
    }
    s.offeredBytes += page.image.jpeg.size();
    if (s.costs.mustKeep[i])
        return;
    QByteArray words = s.settings.keepText ? s.text.contentOf(page.text) : QByteArray();
    const std::int64_t cost = page.image.jpeg.size() + pictureOverhead + deflated(words).size();
    const std::int64_t freed = s.costs.mostFreedBy(index);
    if (cost >= freed)
        return;
    s.keptPicturesBytes += cost;
    s.pictureCost[i] = cost;
    s.pictures.emplace(index, State::Picture{page.image, std::move(words)});
    // Past the bound, the pictures that would free least for what they take go first.
    s.promise.emplace(static_cast<double>(cost) / static_cast<double>(freed), index);
    while (s.keptPicturesBytes > s.pageObjectsBytes) {
        const auto worst = std::prev(s.promise.end());
        const auto dropped = static_cast<std::size_t>(worst->second);
        s.keptPicturesBytes -= *s.pictureCost[dropped];
        s.pictureCost[dropped].reset();
        s.pictures.erase(worst->second);
        s.promise.erase(worst);
    }
}

MixedCopy::Written MixedCopy::write(FileHandle& target) {
    State& s = *state_;
    const MixedChoice choice = choosePictures(s.costs, s.pictureCost);
    std::vector<int> picturePages;
    std::vector<std::int64_t> pictureBytes(static_cast<std::size_t>(s.pageCount()));
    for (int index = 0; index < s.pageCount(); ++index) {
        if (choice[static_cast<std::size_t>(index)]) {
            picturePages.push_back(index);
            pictureBytes[static_cast<std::size_t>(index)] = s.pictures.at(index).image.jpeg.size();
        }
    }
    if (!picturePages.empty()) {
        s.pushDownInherited();
        pruneStructureTree(s.ctx(), s.pdf(), picturePages);
        int font = 0;
        for (const int index : picturePages)
            s.makePicture(index, s.pictures.at(index), font);
        if (font != 0)
            s.addTextFont(font);
    }
    s.pictures.clear();
    std::vector<bool> kept(choice.size());
    for (std::size_t i = 0; i < choice.size(); ++i)
        kept[i] = !choice[i];
    const int recompressed = replaceImages(s.ctx(), s.pdf(), s.images, kept);
    s.images.clear();
    writeRewrittenPDF(s.ctx(), s.pdf(), target);
    return {static_cast<std::int64_t>(picturePages.size()), recompressed, std::move(pictureBytes)};
}

}  // namespace quillmote::Compressor
