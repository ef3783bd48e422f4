#include "compressor/engine/PageText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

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

// A hundredth of a point: narrower or smaller than that, a word is no place to select, and
// a character takes no room.
constexpr double minimumExtent = 0.01;

// Gathers the characters of one word of a line after another: where they start and end
// along the line, the baseline they sit on and the size they are set at.
class WordBox {
public:
    explicit WordBox(fz_rect visible) : visible_(visible) {}

    // Starts the words of a line that runs in `direction`.
    void beginLine(Vector direction) {
        reset();
        d_ = direction;
    }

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
        const double along = alongLine(origin);
        if (text_.empty())
            firstOrigin_ = along;
        lastOrigin_ = along;
        size_ = std::max(size_, size);
        text_.push_back(static_cast<char32_t>(c.c));
    }

    // The space after the word: readers take it as the end of the word, as they took the
    // source's, however narrow the gap to the next word is.
    void addSpace() { spaceAfter_ = true; }

    // Ends the word where `next`, the character after it on the line, starts when that is
    // within the last letter's box: where MuPDF gives a font's letters boxes wider than the
    // advances the page sets them with (one em each, say), the next character's origin is
    // where the last letter's advance ends.
    void endBefore(const fz_stext_char& next) {
        if (text_.empty())
            return;
        const double along = alongLine(onCopy(next.origin));
        if (along > along0_ + minimumExtent && along < along1_)
            along1_ = along;
    }

    bool empty() const { return text_.empty(); }

    // The word, or nothing when it has no extent.
    std::optional<PlacedWord> finished() {
        std::optional<PlacedWord> word;
        const double width = along1_ - along0_;
        if (!text_.empty() && width > minimumExtent && size_ > minimumExtent && std::isfinite(width) &&
            std::isfinite(size_)) {
            // Letters drawn from right to left are laid in the copy from left to right, each
            // where it was drawn, so that readers see them as they saw the source's.
            if (text_.size() > 1 && lastOrigin_ < firstOrigin_)
                std::reverse(text_.begin(), text_.end());
            if (spaceAfter_)
                text_.push_back(U' ');
            // A copy of the letters, of their own size: the buffer is kept for the next word.
            word = PlacedWord{
                text_, reference_.x + along0_ * d_.x, reference_.y + along0_ * d_.y, d_.x, d_.y, width,
                size_};
        }
        reset();
        return word;
    }

private:
    void reset() {
        reference_ = {};
        along0_ = std::numeric_limits<double>::infinity();
        along1_ = -std::numeric_limits<double>::infinity();
        size_ = 0;
        firstOrigin_ = 0;
        lastOrigin_ = 0;
        text_.clear();
        spaceAfter_ = false;
    }

    // MuPDF's page space has its origin at the visible page's top left and y going down;
    // the copy's page starts at the bottom left with y going up.
    Vector onCopy(fz_point p) const {
        return {static_cast<double>(p.x) - visible_.x0, static_cast<double>(visible_.y1) - p.y};
    }

    double alongLine(Vector p) const { return dot({p.x - reference_.x, p.y - reference_.y}, d_); }

    fz_rect visible_;
    Vector d_{1, 0};
    Vector reference_;  // the first letter's origin, on the baseline
    double along0_ = std::numeric_limits<double>::infinity();
    double along1_ = -std::numeric_limits<double>::infinity();
    double size_ = 0;
    double firstOrigin_ = 0;  // of the first and the last letter, along the line
    double lastOrigin_ = 0;
    std::u32string text_;  // kept from word to word, for its memory
    bool spaceAfter_ = false;
};

// The size each font's letters are set at, across their line. MuPDF's own size of a letter
// grows and shrinks with the text's horizontal scaling (as an OCR layer stretches its
// words); its box's height does not, and is the font's ascent to descent at that size.
// A Type 3 font has no ascent or descent: its letters are what its glyphs draw, in a glyph
// space of its own that its font matrix maps to ems, so a letter is set at the height of
// the font's glyphs.
class LetterSizes {
public:
    explicit LetterSizes(fz_context* ctx) : ctx_(ctx) {}

    double of(const fz_stext_char& c, Vector up) {
        const double height = std::abs(static_cast<double>(c.quad.ul.x - c.quad.ll.x) * up.x -
                                       static_cast<double>(c.quad.ul.y - c.quad.ll.y) * up.y);
        const Metrics font = metricsOf(c.font);
        const double em = font.ems > 0 && std::isfinite(height) ? height / font.ems : c.size;
        return em * font.glyphEms;
    }

private:
    struct Metrics {
        double ems = 0;       // ascent to descent, as MuPDF sets the letters' boxes; 0 when unknown
        double glyphEms = 1;  // the height of a letter, in ems
    };

    Metrics metricsOf(fz_font* font) {
        for (const auto& [known, metrics] : fonts_) {
            if (known == font)
                return metrics;
        }
        Metrics metrics;
        float ascender = 0;
        float descender = 0;
        fz_buffer** glyphs = nullptr;
        if (!mupdf::attempt(ctx_, [&] {
                ascender = fz_font_ascender(ctx_, font);
                descender = fz_font_descender(ctx_, font);
                glyphs = fz_font_t3_procs(ctx_, font);
            })) {
            metrics.ems = static_cast<double>(ascender) - descender;
            if (glyphs)
                metrics.glyphEms = type3GlyphEms(font, glyphs);
        }
        fonts_.emplace_back(font, metrics);
        return metrics;
    }

    // The height of all the glyphs of a Type 3 font together, through its font matrix; one
    // em when they draw nothing or cannot be measured.
    double type3GlyphEms(fz_font* font, fz_buffer** glyphs) {
        fz_rect all = fz_empty_rect;
        const auto error = mupdf::attempt(ctx_, [&] {
            for (int glyph = 0; glyph < 256; ++glyph) {
                if (glyphs[glyph])
                    all = fz_union_rect(all, fz_bound_glyph(ctx_, font, glyph, fz_identity));
            }
        });
        const double height = static_cast<double>(all.y1) - all.y0;
        return !error && height > minimumGlyphEms && std::isfinite(height) ? height : 1;
    }

    // Glyphs lower than this draw next to nothing: the font's letters are no help.
    static constexpr double minimumGlyphEms = 1e-3;

    fz_context* ctx_;
    std::vector<std::pair<fz_font*, Metrics>> fonts_;  // a page uses a handful
};

// Where the font or its size changes within a word (a symbol in a formula, an index, a
// word partly in italics), the source's readers took the parts as words of their own; set
// in the copy's one font they would run together.
bool changesStyle(const fz_stext_char& previous, const fz_stext_char& c) {
    return c.font != previous.font || std::abs(c.size - previous.size) > 0.01f * c.size;
}

// A character that takes no room along its line: a combining mark, which some producers set
// in a font of their own over the letter before it.
bool takesNoRoom(const fz_stext_char& c, Vector direction) {
    const double along = static_cast<double>(c.quad.lr.x - c.quad.ll.x) * direction.x -
                         static_cast<double>(c.quad.lr.y - c.quad.ll.y) * direction.y;
    return std::abs(along) < minimumExtent;
}

// Words of one line that a space parts do not overlap along it: a reader that finds a word
// starting before the one ahead of it ends takes the two for one. Parts of a word in another
// style keep their overlap, which tells a reader that an accent drawn on its own goes with
// the letter under it; words drawn over each other (a bold made by drawing twice) stay as
// they are.
void keepApart(PageText& words, std::size_t first) {
    for (std::size_t i = first; i + 1 < words.size(); ++i) {
        PlacedWord& a = words[i];
        PlacedWord& b = words[i + 1];
        const double startA = a.x * a.dx + a.y * a.dy;
        const double startB = b.x * a.dx + b.y * a.dy;
        PlacedWord& earlier = startA <= startB ? a : b;
        const double gap = std::abs(startB - startA);
        if (a.dx == b.dx && a.dy == b.dy && earlier.text.back() == U' ' && earlier.width > gap &&
            gap > earlier.width / 2)
            earlier.width = gap;
    }
}

void addWordsOf(const fz_stext_line& line, WordBox& word, LetterSizes& sizes, PageText& words) {
    // MuPDF's direction is in its own page space, whose y runs down.
    const Vector direction = straightened({line.dir.x, -static_cast<double>(line.dir.y)});
    const Vector up{-direction.y, direction.x};
    const std::size_t first = words.size();
    word.beginLine(direction);
    const auto flush = [&] {
        if (word.empty())
            return;
        if (auto finished = word.finished())
            words.push_back(std::move(*finished));
    };
    // The word's last letter that sets its font and size: a mark that takes no room goes with
    // the letters around it whatever its font.
    const fz_stext_char* styled = nullptr;
    for (const fz_stext_char* c = line.first_char; c; c = c->next) {
        if (separatesWords(c->c)) {
            word.endBefore(*c);
            word.addSpace();
            flush();
            styled = nullptr;
        } else if (!isReadable(c->c)) {
            // Left out: the readable letters on either side of it become words of their
            // own, each where it was drawn.
            word.endBefore(*c);
            flush();
            styled = nullptr;
        } else if (takesNoRoom(*c, direction)) {
            word.add(*c, 0);
        } else {
            if (styled && changesStyle(*styled, *c))
                flush();
            word.add(*c, sizes.of(*c, up));
            styled = c;
        }
    }
    flush();
    keepApart(words, first);
}

// The reader of the page being recorded on this thread. MuPDF hands the relays nothing of
// ours, so they find it through this pointer, as each rendering thread records one page at
// a time.
thread_local PageTextReader* listening = nullptr;

// The transformation among a text callback's arguments: after the text, or after its
// stroke.
template <class First, class... Rest>
fz_matrix matrixAmong(const First& first, const Rest&... rest) {
    if constexpr (std::is_same_v<First, fz_matrix>)
        return first;
    else
        return matrixAmong(rest...);
}

// One of the recorder's text callbacks, shown to the reader's device first, without the
// glyphs wholly outside the visible page. Called by MuPDF only, inside its own error
// handling: nothing here has a destructor. What fails in the reader ends the reading, never
// the recording.
template <class Callback>
struct Relay;

template <class... Rest>
struct Relay<void (*fz_device::*)(fz_context*, fz_device*, const fz_text*, Rest...)> {
    template <auto callback>
    static void call(fz_context* ctx, fz_device* device, const fz_text* text, Rest... rest) {
        PageTextReader& reader = *listening;
        if (fz_device* reading = reader.device(); reading && reading->*callback && reader.isNew(text)) {
            reader.enter();
            fz_text* part = nullptr;
            fz_var(part);
            fz_try(ctx) {
                part = reader.visible().withoutGlyphsOutside(ctx, text, matrixAmong(rest...));
                (reading->*callback)(ctx, reading, part ? part : text, rest...);
            }
            fz_always(ctx) {
                fz_drop_text(ctx, part);
            }
            fz_catch(ctx) {
                reader.fail();
            }
            reader.leave();
        }
        if (const auto record = reader.recorder().*callback)
            record(ctx, device, text, rest...);
    }
};

template <auto callback>
constexpr auto relay = &Relay<decltype(callback)>::template call<callback>;

}  // namespace

PageTextReader::PageTextReader(const mupdf::Context& context, fz_rect visible, std::size_t memoryLimit)
    : context_(context),
      ctx_(context.get()),
      visible_(visible),
      memoryLimit_(memoryLimit),
      insidePage_(std::make_unique<VisibleText>(visible)) {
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
                  // them. The letters wholly outside the visible page are left out before the
                  // device sees them (see VisibleText).
                  fz_stext_options options{};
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

bool PageTextReader::isNew(const fz_text* text) {
    if (text == last_.get())
        return false;
    last_ = ShownText(ctx_, fz_keep_text(ctx_, text));
    return true;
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
    if (failed_)
        return {};
    // Closing the device would only give each line and block the box of its characters,
    // which the words are not made from: it is taken as closed, without that walk over
    // every character of the page.
    device_.get()->close_device = nullptr;
    PageText words;
    LetterSizes sizes(ctx_);
    WordBox word(visible_);
    for (const fz_stext_block* block = page_.get()->first_block; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (const fz_stext_line* line = block->u.t.first_line; line; line = line->next)
            addWordsOf(*line, word, sizes, words);
    }
    return words;
}

}  // namespace quillmote::Compressor
