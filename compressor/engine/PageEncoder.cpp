#include "compressor/engine/PageEncoder.h"

#include "compressor/Compressor.h"
#include "compressor/engine/BlockSymbols.h"
#include "compressor/engine/ColourRows.h"
#include "compressor/engine/GreyPixels.h"

#include <QString>

// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <cstdlib>

#include <jerror.h>
// The entropy coder's module interface (struct jpeg_entropy_encoder), through which the
// statistics pass of optimized tables is done here; see countSymbolsInstead.
#define JPEG_INTERNALS
#include <jpeglib.h>
#include <turbojpeg.h>

// Only once jpeglib.h has been read with JPEG_INTERNALS: it includes it without.
#include "compressor/engine/CoefficientStore.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>

// libjpeg's own table builder (jchuff.h, which is not installed), exported by the library.
extern "C" void jpeg_gen_optimal_table(j_compress_ptr cinfo, JHUFF_TBL* htbl, long freq[]);

namespace quillmote::Compressor {

namespace {

struct TurboHandleDrop {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// libjpeg reports a fatal error through error_exit, which must not return; it jumps back
// into the function that set the jump point. The error manager is the first member so
// that libjpeg's pointer to it is also a pointer to the jump buffer's owner.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    // What libjpeg said, kept for the failure it becomes once the jump has landed.
    int code;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jumpOnError(j_common_ptr cinfo) {
    auto* error = reinterpret_cast<ErrorJump*>(cinfo->err);
    error->code = error->manager.msg_code;
    error->manager.format_message(cinfo, error->message);
    std::longjmp(error->jump, 1);
}

// libjpeg fails on the pages we hand it only when it cannot allocate; anything else is a
// fault in how it was called.
Failure libjpegFailure(const ErrorJump& error, const char* doing) {
    const auto kind = error.code == JERR_OUT_OF_MEMORY ? Failure::Kind::OutOfMemory : Failure::Kind::Internal;
    return {
        kind,
        QStringLiteral("libjpeg, %1: %2").arg(QLatin1String(doing), QString::fromLocal8Bit(error.message))};
}

Failure internal(const QString& reason) {
    return {Failure::Kind::Internal, reason};
}

void ignoreMessage(j_common_ptr, int) {}

int libjpegQuality(double quality) {
    return std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
}

// Where a compression's bytes go: a block of our own that doubles when full. libjpeg's
// memory destination tells where its block is only once the compression has finished, so
// an abandoned compression could not free it.
struct GrowingDestination {
    jpeg_destination_mgr manager{};  // first, so that libjpeg's pointer to it is one to us
    unsigned char* bytes = nullptr;
    std::size_t capacity = 0;
    std::size_t size = 0;
};

GrowingDestination& destinationOf(j_compress_ptr cinfo) {
    return *reinterpret_cast<GrowingDestination*>(cinfo->dest);
}

void startDestination(j_compress_ptr cinfo) {
    GrowingDestination& d = destinationOf(cinfo);
    constexpr std::size_t firstCapacity = 64 * 1024;
    if (!d.bytes) {
        d.bytes = static_cast<unsigned char*>(std::malloc(firstCapacity));
        if (!d.bytes)
            ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
        d.capacity = firstCapacity;
    }
    d.size = 0;
    d.manager.next_output_byte = d.bytes;
    d.manager.free_in_buffer = d.capacity;
}

boolean growDestination(j_compress_ptr cinfo) {
    GrowingDestination& d = destinationOf(cinfo);
    // libjpeg calls this only when the whole block is full.
    auto* grown = static_cast<unsigned char*>(std::realloc(d.bytes, 2 * d.capacity));
    if (!grown)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    d.bytes = grown;
    d.manager.next_output_byte = d.bytes + d.capacity;
    d.manager.free_in_buffer = d.capacity;
    d.capacity *= 2;
    return TRUE;
}

void finishDestination(j_compress_ptr cinfo) {
    GrowingDestination& d = destinationOf(cinfo);
    d.size = d.capacity - d.manager.free_in_buffer;
}

// How often each Huffman symbol of the scan occurs, for optimized tables.
struct SymbolCounts {
    long dc[NUM_HUFF_TBLS][257];
    long ac[NUM_HUFF_TBLS][257];
    int lastDc[MAX_COMPS_IN_SCAN];
};

// The coefficients of blocks whose 64 samples all have one value, for each component and
// value, made by libjpeg's own transform the first time that block turns up: most blocks of
// a page of text are blank paper, and copying their coefficients is a tenth of the work of
// transforming them.
struct FlatBlocks {
    static constexpr int components = 3;
    decltype(jpeg_forward_dct::forward_DCT) transform = nullptr;  // libjpeg's own
    bool known[components][256]{};
    JBLOCK blocks[components][256];
};

}  // namespace

// One libjpeg compression writing into a block of its own. Zeroed before libjpeg sees it
// (but for the flat blocks' coefficients, made as they are needed), so that destroying it
// is safe whatever step failed.
struct JPEGCompression {
    jpeg_compress_struct cinfo{};
    ErrorJump error{};
    GrowingDestination destination{};
    SymbolCounts counts{};
    FlatBlocks flat;
    CoefficientStore coefficients;

    JPEGCompression() {
        destination.manager.init_destination = startDestination;
        destination.manager.empty_output_buffer = growDestination;
        destination.manager.term_destination = finishDestination;
    }
    JPEGCompression(const JPEGCompression&) = delete;
    JPEGCompression& operator=(const JPEGCompression&) = delete;
    ~JPEGCompression() {
        jpeg_destroy_compress(&cinfo);
        std::free(destination.bytes);
    }
};

namespace {

SymbolCounts& countsOf(j_compress_ptr cinfo) {
    return static_cast<JPEGCompression*>(cinfo->client_data)->counts;
}

CoefficientStore& coefficientsOf(j_common_ptr cinfo) {
    return static_cast<JPEGCompression*>(cinfo->client_data)->coefficients;
}

boolean countMCU(j_compress_ptr cinfo, JBLOCKROW* blocks) {
    SymbolCounts& counts = countsOf(cinfo);
    for (int b = 0; b < cinfo->blocks_in_MCU; ++b) {
        const int ci = cinfo->MCU_membership[b];
        const jpeg_component_info* component = cinfo->cur_comp_info[ci];
        const JCOEF* block = blocks[b][0];
        if (!countBlockSymbols(block, counts.lastDc[ci], counts.dc[component->dc_tbl_no],
                               counts.ac[component->ac_tbl_no]))
            ERREXIT(cinfo, JERR_BAD_DCT_COEF);
        counts.lastDc[ci] = block[0];
    }
    return TRUE;
}

// Makes the scan's tables from the counts, as libjpeg's statistics pass ends.
void makeOptimalTables(j_compress_ptr cinfo) {
    SymbolCounts& counts = countsOf(cinfo);
    bool doneDc[NUM_HUFF_TBLS]{};
    bool doneAc[NUM_HUFF_TBLS]{};
    // Components sharing a table counted into the same counts: its table is made once.
    const auto make = [cinfo](bool& done, JHUFF_TBL*& table, long* counted) {
        if (done)
            return;
        if (!table)
            table = jpeg_alloc_huff_table(reinterpret_cast<j_common_ptr>(cinfo));
        jpeg_gen_optimal_table(cinfo, table, counted);
        done = true;
    };
    for (int ci = 0; ci < cinfo->comps_in_scan; ++ci) {
        const jpeg_component_info* component = cinfo->cur_comp_info[ci];
        const int dc = component->dc_tbl_no;
        const int ac = component->ac_tbl_no;
        make(doneDc[dc], cinfo->dc_huff_tbl_ptrs[dc], counts.dc[dc]);
        make(doneAc[ac], cinfo->ac_huff_tbl_ptrs[ac], counts.ac[ac]);
    }
}

// libjpeg's statistics pass for optimized tables finds each symbol's size bit by bit and
// took a third of the engine's time on pages of text. Once jpeg_start_compress has begun
// that pass, its two steps are swapped for the ones above, which count the same symbols
// into our own counts and build the tables from them with libjpeg's own builder: the
// tables, and so the bytes, are libjpeg's. The pass that writes the scan is libjpeg's
// own, set up afresh when it starts. Only for one sequential scan without restarts, which
// is all that pass then covers.
void countSymbolsInstead(JPEGCompression& c) {
    c.cinfo.entropy->encode_mcu = countMCU;
    c.cinfo.entropy->finish_pass = makeOptimalTables;
}

// The one value of the 8 x 8 samples at column `column` of `rows`, or -1 when they have more.
int flatValue(const JSAMPARRAY rows, JDIMENSION column) {
    const JSAMPLE first = rows[0][column];
#ifdef __SSE2__
    const __m128i value = _mm_set1_epi8(static_cast<char>(first));
    __m128i same = _mm_set1_epi8(-1);
    for (int r = 0; r < DCTSIZE; r += 2) {
        const __m128i two =
            _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[r] + column)),
                               _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[r + 1] + column)));
        same = _mm_and_si128(same, _mm_cmpeq_epi8(two, value));
    }
    return _mm_movemask_epi8(same) == 0xFFFF ? first : -1;
#else
    for (int r = 0; r < DCTSIZE; ++r) {
        for (int x = 0; x < DCTSIZE; ++x) {
            if (rows[r][column + x] != first)
                return -1;
        }
    }
    return first;
#endif
}

const JBLOCK& flatBlock(j_compress_ptr cinfo, jpeg_component_info* component, int value) {
    FlatBlocks& flat = static_cast<JPEGCompression*>(cinfo->client_data)->flat;
    const int ci = component->component_index;
    if (!flat.known[ci][value]) {
        JSAMPLE square[DCTSIZE][DCTSIZE];
        std::memset(square, value, sizeof square);
        JSAMPROW rows[DCTSIZE];
        for (int r = 0; r < DCTSIZE; ++r)
            rows[r] = square[r];
        flat.transform(cinfo, component, rows, &flat.blocks[ci][value], 0, 0, 1);
        flat.known[ci][value] = true;
    }
    return flat.blocks[ci][value];
}

// libjpeg's forward transform of a row of blocks, but for flat blocks, whose coefficients
// are copied from the first of them: the same coefficients, as the transform depends on
// nothing but the block's samples and the component's quantization.
void transformBlocks(j_compress_ptr cinfo, jpeg_component_info* component, JSAMPARRAY samples,
                     JBLOCKROW blocks, JDIMENSION startRow, JDIMENSION startColumn, JDIMENSION count) {
    const auto transform = static_cast<JPEGCompression*>(cinfo->client_data)->flat.transform;
    const JSAMPARRAY rows = samples + startRow;
    JDIMENSION pending = 0;  // the first block of the run not transformed yet
    for (JDIMENSION b = 0; b < count; ++b) {
        const int value = flatValue(rows, startColumn + b * DCTSIZE);
        if (value < 0)
            continue;
        if (pending < b)
            transform(cinfo, component, samples, blocks + pending, startRow, startColumn + pending * DCTSIZE,
                      b - pending);
        std::memcpy(blocks[b], flatBlock(cinfo, component, value), sizeof(JBLOCK));
        pending = b + 1;
    }
    if (pending < count)
        transform(cinfo, component, samples, blocks + pending, startRow, startColumn + pending * DCTSIZE,
                  count - pending);
}

void copyFlatBlocks(JPEGCompression& c) {
    c.flat.transform = c.cinfo.fdct->forward_DCT;
    c.cinfo.fdct->forward_DCT = transformBlocks;
}

bool chromaHalved(const jpeg_compress_struct& cinfo) {
    const jpeg_component_info* components = cinfo.comp_info;
    return cinfo.num_components == 3 && components[0].h_samp_factor == 2 &&
           components[0].v_samp_factor == 2 &&
           std::all_of(components + 1, components + 3, [](const jpeg_component_info& c) {
               return c.h_samp_factor == 1 && c.v_samp_factor == 1;
           });
}

// The functions below call libjpeg, whose error exit leaves them by longjmp: each sets its
// own jump point and holds nothing with a destructor. Each returns false when libjpeg
// failed.

void useJumpingErrors(ErrorJump& error) {
    jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpOnError;
    error.manager.emit_message = ignoreMessage;
}

// `grey` compressions take their rows through writeGreyRows, those of colour through
// writeColourBand: both raw, as libjpeg's own conversion is done by ColourRows.
bool startCompression(JPEGCompression& c, int width, int height, bool grey, int quality,
                      const JPEGOptions& options) {
    useJumpingErrors(c.error);
    c.cinfo.err = &c.error.manager;
    c.cinfo.client_data = &c;
    if (setjmp(c.error.jump))
        return false;
    jpeg_create_compress(&c.cinfo);
    // Grey pages keep libjpeg's own arrays: most of them are text, whose blocks pack only to
    // a half, for 3% more of the engine's time on two processors. A colour page's arrays are
    // larger by half, and those of photographs pack to a fifth.
    if (!grey)
        c.coefficients.install<coefficientsOf>(&c.cinfo);
    c.cinfo.dest = &c.destination.manager;
    c.cinfo.image_width = static_cast<JDIMENSION>(width);
    c.cinfo.image_height = static_cast<JDIMENSION>(height);
    c.cinfo.input_components = grey ? 1 : 3;
    c.cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&c.cinfo);
    jpeg_set_quality(&c.cinfo, quality, TRUE);
    // The fast integer transform, as TurboJPEG chooses it below quality 96.
    c.cinfo.dct_method = quality >= 96 ? JDCT_ISLOW : JDCT_IFAST;
    c.cinfo.optimize_coding = options.optimizeCoding ? TRUE : FALSE;
    if (options.progressive)
        jpeg_simple_progression(&c.cinfo);
    c.cinfo.raw_data_in = TRUE;
    jpeg_start_compress(&c.cinfo, TRUE);
    if (c.cinfo.num_components > FlatBlocks::components)
        ERREXIT(&c.cinfo, JERR_COMPONENT_COUNT);
    // ColourRows makes chroma halved both ways, as jpeg_set_defaults has it for colour.
    if (!grey && !chromaHalved(c.cinfo))
        ERREXIT(&c.cinfo, JERR_BAD_SAMPLING);
    copyFlatBlocks(c);
    if (options.optimizeCoding && !options.progressive && c.cinfo.restart_interval == 0 &&
        !c.cinfo.arith_code)
        countSymbolsInstead(c);
    return true;
}

bool writeColourBand(JPEGCompression& c, ColourRows& band) {
    if (setjmp(c.error.jump))
        return false;
    JSAMPARRAY components[] = {band.component(0), band.component(1), band.component(2)};
    jpeg_write_raw_data(&c.cinfo, components, ColourRows::lumaRows);
    return true;
}

// Hands libjpeg a grey page's rows as they are, one block row at a time, without the copies
// and the colour conversion its rows of pixels go through: `rows` rows of `stride` bytes,
// the rows and columns past the page's own already holding the last row and column, as
// libjpeg pads a page to whole blocks itself.
bool writeGreyRows(JPEGCompression& c, const unsigned char* first, int rows, std::ptrdiff_t stride) {
    if (setjmp(c.error.jump))
        return false;
    for (int done = 0; done < rows; done += DCTSIZE) {
        JSAMPROW block[DCTSIZE];
        for (int i = 0; i < DCTSIZE; ++i)
            block[i] = const_cast<JSAMPROW>(first + (done + i) * stride);
        JSAMPARRAY components[] = {block};
        jpeg_write_raw_data(&c.cinfo, components, DCTSIZE);
    }
    return true;
}

bool finishCompression(JPEGCompression& c) {
    if (setjmp(c.error.jump))
        return false;
    jpeg_finish_compress(&c.cinfo);
    return true;
}

QByteArray takeOutput(JPEGCompression& c) {
    if (!c.destination.bytes || c.destination.size == 0)
        throw internal(QStringLiteral("libjpeg finished a page without writing a byte"));
    return QByteArray(reinterpret_cast<const char*>(c.destination.bytes),
                      static_cast<qsizetype>(c.destination.size));
}

void checkDecodes(const QByteArray& jpeg, int width, int height) {
    const std::unique_ptr<void, TurboHandleDrop> decoder(tjInitDecompress());
    int w = 0;
    int h = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (!decoder ||
        tjDecompressHeader3(decoder.get(), reinterpret_cast<const unsigned char*>(jpeg.constData()),
                            static_cast<unsigned long>(jpeg.size()), &w, &h, &subsampling,
                            &colourspace) != 0 ||
        w != width || h != height)
        throw internal(
            QStringLiteral("a page's JPEG does not read back as %1 x %2 pixels").arg(width).arg(height));
}

// Whole blocks of libjpeg's, to which grey rows are padded.
int wholeBlocks(int pixels) {
    return (pixels + DCTSIZE - 1) / DCTSIZE * DCTSIZE;
}

}  // namespace

unsigned char* GreyRows::atLeast(std::size_t bytes) {
    if (size_ < bytes) {
        bytes_.reset();
        bytes_ = std::make_unique_for_overwrite<unsigned char[]>(bytes);
        size_ = bytes;
    }
    return bytes_.get();
}

// The one place where pages become JPEGs.
PageEncoder::PageEncoder(int width, int height, double quality, const JPEGOptions& options,
                         GreyRows& greyRows)
    : width_(width),
      height_(height),
      quality_(libjpegQuality(quality)),
      options_(options),
      greyStride_(wholeBlocks(width)) {
    if (!options_.greyWhenPossible) {
        startColour();
        return;
    }
    const std::size_t bytes =
        static_cast<std::size_t>(greyStride_) * static_cast<std::size_t>(wholeBlocks(height_));
    greyRows_ = greyRows.atLeast(bytes);
}

PageEncoder::~PageEncoder() = default;

std::unique_ptr<JPEGCompression> PageEncoder::started(bool grey) const {
    auto compression = std::make_unique<JPEGCompression>();
    if (!startCompression(*compression, width_, height_, grey, quality_, options_))
        throw libjpegFailure(compression->error, "starting a page");
    return compression;
}

unsigned char* PageEncoder::greyRow(int y) const {
    return greyRows_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(greyStride_);
}

void PageEncoder::addRows(const unsigned char* rgb, int rows, std::ptrdiff_t stride) {
    if (rows < 0 || rows > height_ - rowsAdded_)
        throw internal(QStringLiteral("%1 rows handed over after %2 of a page's %3")
                           .arg(rows)
                           .arg(rowsAdded_)
                           .arg(height_));
    rowsAdded_ += rows;
    if (colour_) {
        write(rgb, rows, stride);
        return;
    }
    for (int y = 0; y < rows; ++y) {
        const unsigned char* row = rgb + y * stride;
        unsigned char* grey = greyRow(greyCount_);
        if (!keepIfGrey(row, grey, width_)) {
            startColour();
            write(row, rows - y, stride);
            return;
        }
        if (width_ < greyStride_)
            std::memset(grey + width_, grey[width_ - 1], static_cast<std::size_t>(greyStride_ - width_));
        ++greyCount_;
    }
}

void PageEncoder::startColour() {
    colour_ = started(false);
    colourRows_ = std::make_unique<ColourRows>(width_);
    for (int first = 0; first < greyCount_;) {
        first += colourRows_->takeGrey(greyRow(first), greyCount_ - first, greyStride_);
        if (colourRows_->full())
            writeBand();
    }
    greyCount_ = 0;
}

void PageEncoder::write(const unsigned char* rows, int count, std::ptrdiff_t stride) {
    while (count > 0) {
        const int taken = colourRows_->takeRGB(rows, count, stride);
        rows += taken * stride;
        count -= taken;
        if (colourRows_->full())
            writeBand();
    }
}

void PageEncoder::writeBand() {
    if (!writeColourBand(*colour_, *colourRows_))
        throw libjpegFailure(colour_->error, "encoding rows");
    colourRows_->clear();
}

PageImage PageEncoder::finish() {
    if (rowsAdded_ != height_)
        throw internal(
            QStringLiteral("a page finished after %1 of its %2 rows").arg(rowsAdded_).arg(height_));
    const bool grey = !colour_;
    if (!grey && !colourRows_->empty()) {
        colourRows_->repeatLastRow();
        writeBand();
    }
    std::unique_ptr<JPEGCompression> compression = std::move(colour_);
    if (grey) {
        // Grey rows keep their value exactly in a one-component JPEG, as they would through
        // libjpeg's luma weights, which add up to one.
        const int paddedHeight = wholeBlocks(height_);
        for (int y = height_; y < paddedHeight; ++y)
            std::memcpy(greyRow(y), greyRow(height_ - 1), static_cast<std::size_t>(greyStride_));
        compression = started(true);
        if (!writeGreyRows(*compression, greyRow(0), paddedHeight, greyStride_))
            throw libjpegFailure(compression->error, "encoding grey rows");
    }
    if (!finishCompression(*compression))
        throw libjpegFailure(compression->error, "finishing a page");
    PageImage image{takeOutput(*compression), width_, height_, grey ? 1 : 3};
    compression.reset();
    checkDecodes(image.jpeg, width_, height_);
    return image;
}

PageImage encodeJPEG(const unsigned char* rgb, int width, int height, std::ptrdiff_t stride, double quality,
                     const JPEGOptions& options) {
    GreyRows greyRows;
    PageEncoder encoder(width, height, quality, options, greyRows);
    encoder.addRows(rgb, height, stride);
    return encoder.finish();
}

}  // namespace quillmote::Compressor
