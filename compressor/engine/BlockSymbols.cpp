#include "compressor/engine/BlockSymbols.h"

#include <array>
#include <bit>
#include <cstdlib>

#include "compressor/engine/ProcessorFeatures.h"

namespace quillmote::Compressor {

namespace {

// The limits libjpeg's statistics pass holds 8-bit samples' coefficients to.
constexpr int maxCoefficientBits = 10;
constexpr int maxDcDifferenceBits = maxCoefficientBits + 1;

// The coefficients of a block in zigzag order are at these places of the block.
constexpr int zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                            12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                            35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                            58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Bits of a coefficient's magnitude: its Huffman symbol's size part.
int magnitudeBits(int value) {
    return std::bit_width(static_cast<unsigned>(std::abs(value)));
}

bool countDc(const std::int16_t* block, int lastDc, long* dc) {
    const int bits = magnitudeBits(block[0] - lastDc);
    if (bits > maxDcDifferenceBits)
        return false;
    ++dc[bits];
    return true;
}

// The AC symbols from the sizes of the block's coefficients in zigzag order (`bits`) and
// the mask of those that are not zero, the DC coefficient's bit left out.
void countAc(const unsigned char* bits, std::uint64_t nonzero, long* ac) {
    int previous = 0;
    while (nonzero) {
        const int k = std::countr_zero(nonzero);
        nonzero &= nonzero - 1;
        int run = k - previous - 1;
        if (run > 15) {
            ac[0xF0] += run / 16;
            run %= 16;
        }
        ++ac[(run << 4) + bits[k]];
        previous = k;
    }
    if (previous < 63)
        ++ac[0];
}

bool countPlainly(const std::int16_t* block, int lastDc, long* dc, long* ac) {
    unsigned char bits[64];
    std::uint64_t nonzero = 0;
    for (int k = 1; k < 64; ++k) {
        const int size = magnitudeBits(block[zigzag[k]]);
        if (size > maxCoefficientBits)
            return false;
        bits[k] = static_cast<unsigned char>(size);
        nonzero |= static_cast<std::uint64_t>(size != 0) << k;
    }
    if (!countDc(block, lastDc, dc))
        return false;
    countAc(bits, nonzero, ac);
    return true;
}

#ifdef QUILLMOTE_SSSE3

// Where each byte of the block's 64, in four registers of sixteen in the block's order,
// goes in zigzag order: for output register j and input register i, the places in i of
// output j's bytes, -1 where they come from another register.
constexpr auto zigzagShuffles = [] {
    std::array<std::array<std::array<signed char, 16>, 4>, 4> shuffles{};
    for (int k = 0; k < 64; ++k) {
        for (int i = 0; i < 4; ++i)
            shuffles[k / 16][i][k % 16] = zigzag[k] / 16 == i ? static_cast<signed char>(zigzag[k] % 16) : -1;
    }
    return shuffles;
}();

// Each coefficient's size from lookups of its magnitude's nibbles: of the high byte
// (0 to 3 for a magnitude of at most 10 bits) and of the low byte's two nibbles.
__attribute__((target("ssse3"))) __m128i sizesOf(__m128i first, __m128i second) {
    const __m128i lowByte = _mm_set1_epi16(0xFF);
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i low = _mm_packus_epi16(_mm_and_si128(first, lowByte), _mm_and_si128(second, lowByte));
    const __m128i high = _mm_packus_epi16(_mm_srli_epi16(first, 8), _mm_srli_epi16(second, 8));
    const __m128i ofNibble = _mm_setr_epi8(0, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4);
    const __m128i ofHighNibble = _mm_setr_epi8(0, 5, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8);
    const __m128i ofHighByte = _mm_setr_epi8(0, 9, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i lowSize =
        _mm_max_epu8(_mm_shuffle_epi8(ofNibble, _mm_and_si128(low, nibble)),
                     _mm_shuffle_epi8(ofHighNibble, _mm_and_si128(_mm_srli_epi16(low, 4), nibble)));
    return _mm_max_epu8(lowSize, _mm_shuffle_epi8(ofHighByte, high));
}

// The block's coefficients' sizes found sixteen at a time and put in zigzag order by
// shuffles, and the mask of nonzero ones from them: most of the counting's work was finding
// each nonzero coefficient's size one by one.
__attribute__((target("ssse3"))) bool countBySixteen(const std::int16_t* block, int lastDc, long* dc,
                                                     long* ac) {
    // Magnitudes taken as unsigned, as that of -32768 is; those above the limit leave
    // something in `beyond`.
    const __m128i limit = _mm_set1_epi16((1 << maxCoefficientBits) - 1);
    __m128i magnitudes[8];
    __m128i beyond = _mm_setzero_si128();
    __m128i any = _mm_setzero_si128();
    for (int i = 0; i < 8; ++i) {
        magnitudes[i] = _mm_abs_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 8 * i)));
        beyond = _mm_or_si128(beyond, _mm_subs_epu16(magnitudes[i], limit));
        any = _mm_or_si128(any, i == 0 ? _mm_srli_si128(magnitudes[0], 2) : magnitudes[i]);
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128())) != 0xFFFF)
        return countPlainly(block, lastDc, dc, ac);
    if (!countDc(block, lastDc, dc))
        return false;
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(any, _mm_setzero_si128())) == 0xFFFF) {
        ++ac[0];
        return true;
    }
    __m128i sizes[4];
    for (int i = 0; i < 4; ++i)
        sizes[i] = sizesOf(magnitudes[2 * i], magnitudes[2 * i + 1]);
    alignas(16) unsigned char bits[64];
    std::uint64_t nonzero = 0;
    for (int j = 0; j < 4; ++j) {
        __m128i ordered = _mm_setzero_si128();
        for (int i = 0; i < 4; ++i) {
            const __m128i places =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(zigzagShuffles[j][i].data()));
            ordered = _mm_or_si128(ordered, _mm_shuffle_epi8(sizes[i], places));
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(bits + 16 * j), ordered);
        const int zeros = _mm_movemask_epi8(_mm_cmpeq_epi8(ordered, _mm_setzero_si128()));
        nonzero |= static_cast<std::uint64_t>(~zeros & 0xFFFF) << (16 * j);
    }
    countAc(bits, nonzero & ~std::uint64_t{1}, ac);
    return true;
}

#endif

}  // namespace

bool countBlockSymbols(const std::int16_t* block, int lastDc, long* dc, long* ac) {
#ifdef QUILLMOTE_SSSE3
    if (hasSSSE3())
        return countBySixteen(block, lastDc, dc, ac);
#endif
    return countPlainly(block, lastDc, dc, ac);
}

}  // namespace quillmote::Compressor
