#include "compressor/engine/PageText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace quillmote::Compressor {

namespace {

struct Vector {
    double x = 0;
    double y = 0;
};

double dot(Vector a, Vector b) {
    return a.x * b.x + a.y * b.y;
}

// Between words: MuPDF turns every kind of horizontal space into U+0020, and adds one
// where a gap between letters is wide enough, unless the page's own spaces came first.
bool separatesWords(int c) {
    return c == ' ' || c == '\t' || c == 0x00A0 || c == 0x3000;
}

// MuPDF gives U+FFFD for a glyph it found no Unicode for (a font without a usable
// encoding or ToUnicode map, or a damaged one); control characters come from broken maps.
bool isReadable(int c) {
    return c >= 0x20 && c <= 0x10FFFF && c != 0x7F && c != FZ_REPLACEMENT_CHARACTER &&
           (c < 0xD800 || c > 0xDFFF);
}

// A direction within a thousandth of a radian of an axis is that axis: text set straight
// stays exactly straight, and its numbers stay short.
Vector straightened(Vector d) {
    const double length = std::hypot(d.x, d.y);
    if (!(length > 0) || !std::isfinite(length))
        return {1, 0};
    d = {d.x / length, d.y / length};
    if (std::abs(d.y) < 1e-3)
        return {d.x > 0 ? 1.0 : -1.0, 0};
    if (std::abs(d.x) < 1e-3)
        return {0, d.y > 0 ? 1.0 : -1.0};
    return d;
}

// Gathers the characters of one word of a line: where they start and end along the line,
// the baseline they sit on and the size they are set at.
class WordBox {
public:
    WordBox(fz_rect visible, Vector direction) : visible_(visible), d_(direction) {}

    // `size`: the size the letter is set at, across the line.
    void add(const fz_stext_char& c, double size) {
        const Vector origin = onCopy(c.origin);
        if (text_.empty())
            reference_ = origin;
        // The quad's corners on the baseline's side run from where the letter starts to
        // where the next one would.
        for (const fz_point corner : {c.quad.ll, c.quad.lr}) {
            const double along = alongLine(onCopy(corner));
            along0_ = std::min(along0_, along);
            along1_ = std::max(along1_, along);
        }
        origins_.push_back(alongLine(origin));
        size_ = std::max(size_, size);
        text_.push_back(static_cast<char32_t>(c.c));
    }

    // The space after the word: readers take it as the end of the word, as they took the
    // source's, however narrow the gap to the next word is.
    void addSpace() { spaceAfter_ = true; }

    bool empty() const { return text_.empty(); }

    // The word, or nothing when it has no extent.
    std::optional<PlacedWord> finished() {
        std::optional<PlacedWord> word;
        const double width = along1_ - along0_;
        if (!text_.empty() && width > minimumExtent && size_ > minimumExtent && std::isfinite(width) &&
            std::isfinite(size_)) {
            // Letters drawn from right to left are laid in the copy from left to right, each
            // where it was drawn, so that readers see them as they saw the source's.
            if (origins_.size() > 1 && origins_.back() < origins_.front())
                std::reverse(text_.begin(), text_.end());
            if (spaceAfter_)
                text_.push_back(U' ');
            word = PlacedWord{std::move(text_),
                              reference_.x + along0_ * d_.x,
                              reference_.y + along0_ * d_.y,
                              d_.x,
                              d_.y,
                              width,
                              size_};
        }
        *this = WordBox(visible_, d_);
        return word;
    }

private:
    // A hundredth of a point: narrower or smaller than that, a word is no place to select.
    static constexpr double minimumExtent = 0.01;

    // MuPDF's page space has its origin at the visible page's top left and y going down;
    // the copy's page starts at the bottom left with y going up.
    Vector onCopy(fz_point p) const {
        return {static_cast<double>(p.x) - visible_.x0, static_cast<double>(visible_.y1) - p.y};
    }

    double alongLine(Vector p) const { return dot({p.x - reference_.x, p.y - reference_.y}, d_); }

    fz_rect visible_;
    Vector d_;
    Vector reference_;  // the first letter's origin, on the baseline
    double along0_ = std::numeric_limits<double>::infinity();
    double along1_ = -std::numeric_limits<double>::infinity();
    double size_ = 0;
    std::vector<double> origins_;
    std::u32string text_;
    bool spaceAfter_ = false;
};

// The size each font's letters are set at, across their line. MuPDF's own size of a letter
// grows and shrinks with the text's horizontal scaling (as an OCR layer stretches its
// words); its box's height does not, and is the font's ascent to descent at that size.
class LetterSizes {
public:
    explicit LetterSizes(fz_context* ctx) : ctx_(ctx) {}

    double of(const fz_stext_char& c, Vector up) {
        const double height = std::abs(static_cast<double>(c.quad.ul.x - c.quad.ll.x) * up.x -
                                       static_cast<double>(c.quad.ul.y - c.quad.ll.y) * up.y);
        const double ems = emsOf(c.font);
        return ems > 0 && std::isfinite(height) ? height / ems : c.size;
    }

private:
    // The font's ascent to descent in ems, or 0 when MuPDF cannot tell.
    double emsOf(fz_font* font) {
        for (const auto& [known, ems] : fonts_) {
            if (known == font)
                return ems;
        }
        float ascender = 0;
        float descender = 0;
        const auto error = mupdf::attempt(ctx_, [&] {
            ascender = fz_font_ascender(ctx_, font);
            descender = fz_font_descender(ctx_, font);
        });
        const double ems = error ? 0 : static_cast<double>(ascender) - descender;
        fonts_.emplace_back(font, ems);
        return ems;
    }

    fz_context* ctx_;
    std::vector<std::pair<fz_font*, double>> fonts_;  // a page uses a handful
};

// Where the font or its size changes within a word (a symbol in a formula, an index, a
// word partly in italics), the source's readers took the parts as words of their own; set
// in the copy's one font they would run together.
bool changesStyle(const fz_stext_char& previous, const fz_stext_char& c) {
    return c.font != previous.font || std::abs(c.size - previous.size) > 0.01f * c.size;
}

void addWordsOf(const fz_stext_line& line, fz_rect visible, LetterSizes& sizes, PageText& words) {
    // MuPDF's direction is in its own page space, whose y runs down.
    const Vector direction = straightened({line.dir.x, -static_cast<double>(line.dir.y)});
    const Vector up{-direction.y, direction.x};
    WordBox word(visible, direction);
    const auto flush = [&] {
        if (word.empty())
            return;
        if (auto finished = word.finished())
            words.push_back(std::move(*finished));
    };
    const fz_stext_char* previous = nullptr;
    for (const fz_stext_char* c = line.first_char; c; previous = c, c = c->next) {
        if (separatesWords(c->c)) {
            word.addSpace();
            flush();
        } else if (!isReadable(c->c)) {
            // Left out: the readable letters on either side of it become words of their
            // own, each where it was drawn.
            flush();
        } else {
            if (previous && changesStyle(*previous, *c))
                flush();
            word.add(*c, sizes.of(*c, up));
        }
    }
    flush();
}

// The reader of the page being recorded on this thread. MuPDF hands the relays nothing of
// ours, so they find it through this pointer, as each rendering thread records one page at
// a time.
thread_local PageTextReader* listening = nullptr;

// One of the recorder's text callbacks, shown to the reader's device first. Called by MuPDF
// only, inside its own error handling: nothing here has a destructor. What fails in the
// reader ends the reading, never the recording.
template <class Callback>
struct Relay;

template <class... Args>
struct Relay<void (*fz_device::*)(fz_context*, fz_device*, Args...)> {
    template <auto callback>
    static void call(fz_context* ctx, fz_device* device, Args... args) {
        PageTextReader& reader = *listening;
        if (fz_device* text = reader.device(); text && text->*callback) {
            reader.enter();
            fz_try(ctx) {
                (text->*callback)(ctx, text, args...);
            }
            fz_catch(ctx) {
                reader.fail();
            }
            reader.leave();
        }
        if (const auto record = reader.recorder().*callback)
            record(ctx, device, args...);
    }
};

template <auto callback>
constexpr auto relay = &Relay<decltype(callback)>::template call<callback>;

}  // namespace

PageTextReader::PageTextReader(const mupdf::Context& context, fz_rect visible, std::size_t memoryLimit)
    : context_(context), ctx_(context.get()), visible_(visible), memoryLimit_(memoryLimit) {
    fz_context* ctx = ctx_;
    fz_stext_page* page = nullptr;
    const auto error = mupdf::attempt(ctx, [&] { page = fz_new_stext_page(ctx, visible); });
    page_ = TextPage(ctx, page);
    if (error || !page_) {
        failed_ = true;
        return;
    }
    fz_device* device = nullptr;
    failed_ = mupdf::attempt(ctx, [&] {
                  // Ligatures come apart into their letters, as a search for the word needs
                  // them; a letter wholly outside the visible page is left out.
                  fz_stext_options options{};
                  options.flags = FZ_STEXT_MEDIABOX_CLIP;
                  device = fz_new_stext_device(ctx, page, &options);
              }).has_value();
    device_ = TextDevice(ctx, device);
    failed_ = failed_ || !device_;
}

PageTextReader::~PageTextReader() {
    if (listening == this)
        listening = nullptr;
}

void PageTextReader::listenTo(fz_device* recorder) {
    if (failed_)
        return;
    listening = this;
    recorder_ = *recorder;
    recorder->fill_text = relay<&fz_device::fill_text>;
    recorder->stroke_text = relay<&fz_device::stroke_text>;
    recorder->clip_text = relay<&fz_device::clip_text>;
    recorder->clip_stroke_text = relay<&fz_device::clip_stroke_text>;
    recorder->ignore_text = relay<&fz_device::ignore_text>;
}

void PageTextReader::enter() {
    entered_ = context_.heldBytes();
    ceiling_.emplace(context_, memoryLimit_ - std::min(held_, memoryLimit_));
}

void PageTextReader::leave() {
    const bool reached = ceiling_->reached();
    ceiling_.reset();
    const std::size_t now = context_.heldBytes();
    held_ += now > entered_ ? now - entered_ : 0;
    if (!reached)
        return;
    // What the text held goes now, not after the page: the drawing may need it.
    tooLarge_ = true;
    failed_ = true;
    device_ = {};
    page_ = {};
}

fz_device* PageTextReader::device() const {
    return failed_ ? nullptr : device_.get();
}

PageText PageTextReader::words() {
    if (listening == this)
        listening = nullptr;
    if (failed_ || mupdf::attempt(ctx_, [&] { fz_close_device(ctx_, device_.get()); }))
        return {};
    PageText words;
    LetterSizes sizes(ctx_);
    for (const fz_stext_block* block = page_.get()->first_block; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (const fz_stext_line* line = block->u.t.first_line; line; line = line->next)
            addWordsOf(*line, visible_, sizes, words);
    }
    return words;
}

}  // namespace quillmote::Compressor
