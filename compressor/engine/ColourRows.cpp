#include "compressor/engine/ColourRows.h"

#include "compressor/engine/GreyPixels.h"
#include "compressor/engine/ProcessorFeatures.h"

#ifdef QUILLMOTE_SSSE3
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace quillmote::Compressor {

namespace {

// libjpeg's weights in 16-bit fixed point, each rounded to the nearest as its FIX() does;
// the luma weights add up to exactly one and the chroma ones to zero, so that a grey pixel
// keeps its value as Y and has 128 as Cb and Cr.
constexpr std::int32_t redToY = 19595;
constexpr std::int32_t greenToY = 38470;
constexpr std::int32_t blueToY = 7471;
constexpr std::int32_t redToCb = 11059;  // subtracted, as the green weights below
constexpr std::int32_t greenToCb = 21709;
constexpr std::int32_t greenToCr = 27439;
constexpr std::int32_t blueToCr = 5329;
constexpr int halfWeightShift = 15;  // blue to Cb and red to Cr weigh a half
constexpr std::int32_t lumaRounding = 1 << 15;
// Chroma is centred on 128 and rounded by a hair less than a half, so that it never
// reaches 256.
constexpr std::int32_t chromaOffset = (128 << 16) + (1 << 15) - 1;

int luma(const unsigned char* px) {
    return (redToY * px[0] + greenToY * px[1] + blueToY * px[2] + lumaRounding) >> 16;
}

int blueDifference(const unsigned char* px) {
    return (-redToCb * px[0] - greenToCb * px[1] + (px[2] << halfWeightShift) + chromaOffset) >> 16;
}

int redDifference(const unsigned char* px) {
    return ((px[0] << halfWeightShift) - greenToCr * px[1] - blueToCr * px[2] + chromaOffset) >> 16;
}

// The width rounded up to whole 2 x 2 chroma blocks of libjpeg's eight samples.
std::size_t lumaWidthOf(int width) {
    return static_cast<std::size_t>(width + 15) / 16 * 16;
}

}  // namespace

void toYCbCrOneByOne(const unsigned char* upper, const unsigned char* lower, int width, unsigned char* yUpper,
                     unsigned char* yLower, unsigned char* cb, unsigned char* cr) {
    const int end = static_cast<int>(lumaWidthOf(width));
    for (int x = 0; x < end; x += 2) {
        int blue = 0;
        int red = 0;
        for (int dx = 0; dx < 2; ++dx) {
            const std::ptrdiff_t at = 3 * std::min(x + dx, width - 1);
            yUpper[x + dx] = static_cast<unsigned char>(luma(upper + at));
            yLower[x + dx] = static_cast<unsigned char>(luma(lower + at));
            blue += blueDifference(upper + at) + blueDifference(lower + at);
            red += redDifference(upper + at) + redDifference(lower + at);
        }
        // libjpeg rounds its averages of four alternately down and up from the row's start.
        const int bias = 1 + (x / 2) % 2;
        cb[x / 2] = static_cast<unsigned char>((blue + bias) >> 2);
        cr[x / 2] = static_cast<unsigned char>((red + bias) >> 2);
    }
}

namespace {

#ifdef QUILLMOTE_SSSE3

// The steps below are inlined into both the SSSE3 and the AVX2 conversion, whose
// instructions include SSSE3's.
#define QUILLMOTE_SSSE3_STEP __attribute__((target("ssse3"), always_inline)) inline
#define QUILLMOTE_AVX2_STEP __attribute__((target("avx2"), always_inline)) inline

struct Channels {
    __m128i red, green, blue;  // sixteen bytes each
};

QUILLMOTE_SSSE3_STEP __m128i gathered(__m128i a0, __m128i a1, __m128i a2, __m128i s0, __m128i s1,
                                      __m128i s2) {
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a0, s0), _mm_shuffle_epi8(a1, s1)),
                        _mm_shuffle_epi8(a2, s2));
}

// Sixteen packed RGB pixels, 48 bytes, sorted into their channels by shuffles.
QUILLMOTE_SSSE3_STEP Channels channelsOf(const unsigned char* p) {
    const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
    return {gathered(a0, a1, a2, _mm_setr_epi8(0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1),
                     _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1),
                     _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13)),
            gathered(a0, a1, a2, _mm_setr_epi8(1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1),
                     _mm_setr_epi8(-1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1),
                     _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14)),
            gathered(a0, a1, a2, _mm_setr_epi8(2, 5, 8, 11, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1),
                     _mm_setr_epi8(-1, -1, -1, -1, -1, 1, 4, 7, 10, 13, -1, -1, -1, -1, -1, -1),
                     _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 3, 6, 9, 12, 15))};
}

QUILLMOTE_SSSE3_STEP bool isGrey(const Channels& c) {
    const __m128i same = _mm_and_si128(_mm_cmpeq_epi8(c.red, c.green), _mm_cmpeq_epi8(c.green, c.blue));
    return _mm_movemask_epi8(same) == 0xFFFF;
}

// Grey pixels, as on paper and text: their values are their luma, and their chroma is 128.
QUILLMOTE_SSSE3_STEP void storeGrey(const Channels& upper, const Channels& lower, unsigned char* yUpper,
                                    unsigned char* yLower, unsigned char* cb, unsigned char* cr) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(yUpper), upper.green);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(yLower), lower.green);
    const __m128i centre = _mm_set1_epi8(static_cast<char>(128));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cb), centre);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cr), centre);
}

// libjpeg's sums as products added in pairs of 16-bit values (_mm_madd_epi16), every weight
// fitting 16 bits but green to Y, taken in two parts, and the half weights, which are
// shifts. Pixels come as red and green, blue and green, green and blue in each 32-bit
// lane, and as their blue and red each in the high half of a lane above 0xFFFF, plus 256:
// halved, that is (v << 15) + chromaOffset.
constexpr std::int32_t pairOf(std::int32_t low, std::int32_t high) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(high) << 16) |
                                     static_cast<std::uint16_t>(low));
}
constexpr std::int32_t redGreenToY = pairOf(redToY, greenToY - (1 << 14));
constexpr std::int32_t blueGreenToY = pairOf(blueToY, 1 << 14);
constexpr std::int32_t redGreenToCb = pairOf(-redToCb, -greenToCb);
constexpr std::int32_t greenBlueToCr = pairOf(-greenToCr, -blueToCr);

QUILLMOTE_SSSE3_STEP void samplesOfFour(__m128i redGreen, __m128i blueGreen, __m128i greenBlue,
                                        __m128i blueCentred, __m128i redCentred, __m128i& y, __m128i& cb,
                                        __m128i& cr) {
    const __m128i sumY = _mm_add_epi32(_mm_madd_epi16(redGreen, _mm_set1_epi32(redGreenToY)),
                                       _mm_madd_epi16(blueGreen, _mm_set1_epi32(blueGreenToY)));
    y = _mm_srli_epi32(_mm_add_epi32(sumY, _mm_set1_epi32(lumaRounding)), 16);
    cb = _mm_srli_epi32(
        _mm_add_epi32(_mm_madd_epi16(redGreen, _mm_set1_epi32(redGreenToCb)), _mm_srli_epi32(blueCentred, 1)),
        16);
    cr = _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(greenBlue, _mm_set1_epi32(greenBlueToCr)),
                                      _mm_srli_epi32(redCentred, 1)),
                        16);
}

struct Samples {
    __m128i y, cb, cr;  // eight 16-bit values each
};

// Eight pixels' channels, as 16-bit values.
QUILLMOTE_SSSE3_STEP Samples samplesOf(__m128i red, __m128i green, __m128i blue) {
    const __m128i low = _mm_set1_epi16(-1);
    const __m128i blueCentred = _mm_add_epi16(blue, _mm_set1_epi16(256));
    const __m128i redCentred = _mm_add_epi16(red, _mm_set1_epi16(256));
    __m128i y[2];
    __m128i cb[2];
    __m128i cr[2];
    samplesOfFour(_mm_unpacklo_epi16(red, green), _mm_unpacklo_epi16(blue, green),
                  _mm_unpacklo_epi16(green, blue), _mm_unpacklo_epi16(low, blueCentred),
                  _mm_unpacklo_epi16(low, redCentred), y[0], cb[0], cr[0]);
    samplesOfFour(_mm_unpackhi_epi16(red, green), _mm_unpackhi_epi16(blue, green),
                  _mm_unpackhi_epi16(green, blue), _mm_unpackhi_epi16(low, blueCentred),
                  _mm_unpackhi_epi16(low, redCentred), y[1], cb[1], cr[1]);
    return {_mm_packs_epi32(y[0], y[1]), _mm_packs_epi32(cb[0], cb[1]), _mm_packs_epi32(cr[0], cr[1])};
}

struct RowSamples {
    __m128i y;             // sixteen bytes
    __m128i cb[2], cr[2];  // sixteen 16-bit values each, in two halves
};

QUILLMOTE_SSSE3_STEP RowSamples rowSamplesOf(const Channels& c) {
    const __m128i zero = _mm_setzero_si128();
    const Samples lo = samplesOf(_mm_unpacklo_epi8(c.red, zero), _mm_unpacklo_epi8(c.green, zero),
                                 _mm_unpacklo_epi8(c.blue, zero));
    const Samples hi = samplesOf(_mm_unpackhi_epi8(c.red, zero), _mm_unpackhi_epi8(c.green, zero),
                                 _mm_unpackhi_epi8(c.blue, zero));
    return {_mm_packus_epi16(lo.y, hi.y), {lo.cb, hi.cb}, {lo.cr, hi.cr}};
}

// The averages of 2 x 2 samples of two rows' sixteen, rounded alternately down and up.
QUILLMOTE_SSSE3_STEP __m128i averagesOf(const __m128i upper[2], const __m128i lower[2]) {
    const __m128i sums = _mm_hadd_epi16(_mm_add_epi16(upper[0], lower[0]), _mm_add_epi16(upper[1], lower[1]));
    return _mm_srli_epi16(_mm_add_epi16(sums, _mm_setr_epi16(1, 2, 1, 2, 1, 2, 1, 2)), 2);
}

// Sixteen pixels of each of two rows.
__attribute__((target("ssse3"))) void toYCbCrSixteen(const unsigned char* upper, const unsigned char* lower,
                                                     unsigned char* yUpper, unsigned char* yLower,
                                                     unsigned char* cb, unsigned char* cr) {
    const Channels a = channelsOf(upper);
    const Channels b = channelsOf(lower);
    if (isGrey(a) && isGrey(b))
        return storeGrey(a, b, yUpper, yLower, cb, cr);
    const RowSamples u = rowSamplesOf(a);
    const RowSamples l = rowSamplesOf(b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(yUpper), u.y);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(yLower), l.y);
    const __m128i chroma = _mm_packus_epi16(averagesOf(u.cb, l.cb), averagesOf(u.cr, l.cr));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cb), chroma);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cr), _mm_unpackhi_epi64(chroma, chroma));
}

// The same with sixteen pixels' channels as 16-bit values in one register. Unpacking and
// packing both keep to each 128-bit half, so that the pixels come back in their order.
QUILLMOTE_AVX2_STEP void wideSamplesOfEight(__m256i redGreen, __m256i blueGreen, __m256i greenBlue,
                                            __m256i blueCentred, __m256i redCentred, __m256i& y, __m256i& cb,
                                            __m256i& cr) {
    const __m256i sumY = _mm256_add_epi32(_mm256_madd_epi16(redGreen, _mm256_set1_epi32(redGreenToY)),
                                          _mm256_madd_epi16(blueGreen, _mm256_set1_epi32(blueGreenToY)));
    y = _mm256_srli_epi32(_mm256_add_epi32(sumY, _mm256_set1_epi32(lumaRounding)), 16);
    cb = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(redGreen, _mm256_set1_epi32(redGreenToCb)),
                                            _mm256_srli_epi32(blueCentred, 1)),
                           16);
    cr = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(greenBlue, _mm256_set1_epi32(greenBlueToCr)),
                                            _mm256_srli_epi32(redCentred, 1)),
                           16);
}

struct WideSamples {
    __m256i y, cb, cr;  // sixteen 16-bit values each
};

QUILLMOTE_AVX2_STEP WideSamples wideSamplesOf(const Channels& c) {
    const __m256i red = _mm256_cvtepu8_epi16(c.red);
    const __m256i green = _mm256_cvtepu8_epi16(c.green);
    const __m256i blue = _mm256_cvtepu8_epi16(c.blue);
    const __m256i low = _mm256_set1_epi16(-1);
    const __m256i blueCentred = _mm256_add_epi16(blue, _mm256_set1_epi16(256));
    const __m256i redCentred = _mm256_add_epi16(red, _mm256_set1_epi16(256));
    __m256i y[2];
    __m256i cb[2];
    __m256i cr[2];
    wideSamplesOfEight(_mm256_unpacklo_epi16(red, green), _mm256_unpacklo_epi16(blue, green),
                       _mm256_unpacklo_epi16(green, blue), _mm256_unpacklo_epi16(low, blueCentred),
                       _mm256_unpacklo_epi16(low, redCentred), y[0], cb[0], cr[0]);
    wideSamplesOfEight(_mm256_unpackhi_epi16(red, green), _mm256_unpackhi_epi16(blue, green),
                       _mm256_unpackhi_epi16(green, blue), _mm256_unpackhi_epi16(low, blueCentred),
                       _mm256_unpackhi_epi16(low, redCentred), y[1], cb[1], cr[1]);
    return {_mm256_packs_epi32(y[0], y[1]), _mm256_packs_epi32(cb[0], cb[1]),
            _mm256_packs_epi32(cr[0], cr[1])};
}

QUILLMOTE_AVX2_STEP __m128i bytesOf(__m256i values) {
    return _mm_packus_epi16(_mm256_castsi256_si128(values), _mm256_extracti128_si256(values, 1));
}

// The eight averages of 2 x 2, as 32-bit values in their order.
QUILLMOTE_AVX2_STEP __m256i wideAveragesOf(__m256i upper, __m256i lower) {
    const __m256i sums = _mm256_madd_epi16(_mm256_add_epi16(upper, lower), _mm256_set1_epi16(1));
    return _mm256_srli_epi32(_mm256_add_epi32(sums, _mm256_setr_epi32(1, 2, 1, 2, 1, 2, 1, 2)), 2);
}

__attribute__((target("avx2"))) void toYCbCrSixteenWide(const unsigned char* upper,
                                                        const unsigned char* lower, unsigned char* yUpper,
                                                        unsigned char* yLower, unsigned char* cb,
                                                        unsigned char* cr) {
    const Channels a = channelsOf(upper);
    const Channels b = channelsOf(lower);
    if (isGrey(a) && isGrey(b))
        return storeGrey(a, b, yUpper, yLower, cb, cr);
    const WideSamples u = wideSamplesOf(a);
    const WideSamples l = wideSamplesOf(b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(yUpper), bytesOf(u.y));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(yLower), bytesOf(l.y));
    // Four of Cb, four of Cr, the next four of Cb, of Cr, sorted into eight of each.
    const __m128i chroma =
        bytesOf(_mm256_packs_epi32(wideAveragesOf(u.cb, l.cb), wideAveragesOf(u.cr, l.cr)));
    const __m128i sorted =
        _mm_shuffle_epi8(chroma, _mm_setr_epi8(0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cb), sorted);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cr), _mm_unpackhi_epi64(sorted, sorted));
}

#undef QUILLMOTE_SSSE3_STEP
#undef QUILLMOTE_AVX2_STEP

using Sixteen = void (*)(const unsigned char*, const unsigned char*, unsigned char*, unsigned char*,
                         unsigned char*, unsigned char*);

// Rows sixteen pixels at a time; the last few, with their last pixel repeated to sixteen
// as libjpeg repeats it, from a copy.
template <Sixteen sixteen>
void toYCbCrBySixteen(const unsigned char* upper, const unsigned char* lower, int width,
                      unsigned char* yUpper, unsigned char* yLower, unsigned char* cb, unsigned char* cr) {
    int x = 0;
    for (; x + 16 <= width; x += 16)
        sixteen(upper + 3 * x, lower + 3 * x, yUpper + x, yLower + x, cb + x / 2, cr + x / 2);
    if (x == width)
        return;
    unsigned char last[2][16 * 3];
    const unsigned char* rows[] = {upper, lower};
    for (int r = 0; r < 2; ++r) {
        std::memcpy(last[r], rows[r] + 3 * x, static_cast<std::size_t>(width - x) * 3);
        for (int p = width - x; p < 16; ++p)
            std::memcpy(last[r] + 3 * p, rows[r] + 3 * (width - 1), 3);
    }
    sixteen(last[0], last[1], yUpper + x, yLower + x, cb + x / 2, cr + x / 2);
}

#endif

}  // namespace

Instructions fastestInstructions() {
#ifdef QUILLMOTE_SSSE3
    if (hasAVX2())
        return Instructions::AVX2;
    return hasSSSE3() ? Instructions::SSSE3 : Instructions::OneByOne;
#else
    return Instructions::OneByOne;
#endif
}

void toYCbCr(const unsigned char* upper, const unsigned char* lower, int width, unsigned char* yUpper,
             unsigned char* yLower, unsigned char* cb, unsigned char* cr, Instructions instructions) {
    switch (std::min(instructions, fastestInstructions())) {
#ifdef QUILLMOTE_SSSE3
        case Instructions::AVX2:
            return toYCbCrBySixteen<toYCbCrSixteenWide>(upper, lower, width, yUpper, yLower, cb, cr);
        case Instructions::SSSE3:
            return toYCbCrBySixteen<toYCbCrSixteen>(upper, lower, width, yUpper, yLower, cb, cr);
#endif
        default:
            return toYCbCrOneByOne(upper, lower, width, yUpper, yLower, cb, cr);
    }
}

ColourRows::ColourRows(int width)
    : width_(width), lumaWidth_(lumaWidthOf(width)), instructions_(fastestInstructions()) {
    const std::size_t rgbRow = static_cast<std::size_t>(width) * 3;
    bytes_ = std::make_unique_for_overwrite<unsigned char[]>(2 * lumaRows * lumaWidth_ + 2 * rgbRow);
    unsigned char* next = bytes_.get();
    for (unsigned char*& row : rows_[0]) {
        row = next;
        next += lumaWidth_;
    }
    for (int c = 1; c < 3; ++c) {
        for (int r = 0; r < chromaRows; ++r) {
            rows_[c][r] = next;
            next += lumaWidth_ / 2;
        }
        std::fill(rows_[c] + chromaRows, rows_[c] + lumaRows, nullptr);
    }
    waitingRow_ = next;
    greyAsRGB_ = next + rgbRow;
}

void ColourRows::takePair(const unsigned char* upper, const unsigned char* lower) {
    toYCbCr(upper, lower, width_, rows_[0][2 * pairs_], rows_[0][2 * pairs_ + 1], rows_[1][pairs_],
            rows_[2][pairs_], instructions_);
    ++pairs_;
}

void ColourRows::takeGreyPair(const unsigned char* upper, const unsigned char* lower) {
    const std::size_t width = static_cast<std::size_t>(width_);
    for (int i = 0; i < 2; ++i) {
        const unsigned char* grey = i == 0 ? upper : lower;
        unsigned char* y = rows_[0][2 * pairs_ + i];
        std::memcpy(y, grey, width);
        std::memset(y + width, grey[width - 1], lumaWidth_ - width);
    }
    std::memset(rows_[1][pairs_], 128, lumaWidth_ / 2);
    std::memset(rows_[2][pairs_], 128, lumaWidth_ / 2);
    ++pairs_;
}

int ColourRows::takeRGB(const unsigned char* rgb, int rows, std::ptrdiff_t stride) {
    int taken = 0;
    if (waiting_ && rows > 0) {
        waiting_ = false;
        takePair(waitingRow_, rgb);
        taken = 1;
    }
    for (; taken + 1 < rows && !full(); taken += 2)
        takePair(rgb + taken * stride, rgb + (taken + 1) * stride);
    if (taken < rows && !full()) {
        std::memcpy(waitingRow_, rgb + taken * stride, static_cast<std::size_t>(width_) * 3);
        waiting_ = true;
        ++taken;
    }
    return taken;
}

int ColourRows::takeGrey(const unsigned char* grey, int rows, std::ptrdiff_t stride) {
    const std::size_t width = static_cast<std::size_t>(width_);
    int taken = 0;
    if (waiting_ && rows > 0) {
        waiting_ = false;
        expandGrey(grey, greyAsRGB_, width);
        takePair(waitingRow_, greyAsRGB_);
        taken = 1;
    }
    for (; taken + 1 < rows && !full(); taken += 2)
        takeGreyPair(grey + taken * stride, grey + (taken + 1) * stride);
    if (taken < rows && !full()) {
        expandGrey(grey + taken * stride, waitingRow_, width);
        waiting_ = true;
        ++taken;
    }
    return taken;
}

void ColourRows::repeatLastRow() {
    if (waiting_) {
        waiting_ = false;
        takePair(waitingRow_, waitingRow_);
    }
    if (pairs_ == 0)
        return;
    for (int r = 2 * pairs_; r < lumaRows; ++r)
        std::memcpy(rows_[0][r], rows_[0][2 * pairs_ - 1], lumaWidth_);
    for (int c = 1; c < 3; ++c) {
        for (int r = pairs_; r < chromaRows; ++r)
            std::memcpy(rows_[c][r], rows_[c][pairs_ - 1], lumaWidth_ / 2);
    }
    pairs_ = lumaRows / 2;
}

}  // namespace quillmote::Compressor
