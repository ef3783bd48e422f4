#include "compressor/engine/GreyPixels.h"

#include "compressor/engine/ProcessorFeatures.h"

namespace quillmote::Compressor {

namespace {

bool keepIfGreyPlainly(const unsigned char* rgb, unsigned char* grey, int width) {
    unsigned differences = 0;
    for (int x = 0; x < width; ++x) {
        const unsigned char* px = rgb + 3 * x;
        differences |= static_cast<unsigned>((px[0] ^ px[1]) | (px[1] ^ px[2]));
        grey[x] = px[0];
    }
    return differences == 0;
}

void expandGreyPlainly(const unsigned char* grey, unsigned char* rgb, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i)
        rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = grey[i];
}

#ifdef QUILLMOTE_SSSE3

// Sixteen pixels at a time, 48 bytes in three registers: each byte is compared with the one
// after it where both belong to the same pixel (red with green, green with blue), and the
// red bytes are gathered by shuffles. Every row of every page goes through here, and most
// of them are grey: the plain loop's three loads and a store for every pixel took a tenth
// of the engine's time on pages of text.
__attribute__((target("ssse3"))) bool keepIfGreyBySixteen(const unsigned char* rgb, unsigned char* grey,
                                                          int width) {
    const __m128i red0 = _mm_setr_epi8(0, 3, 6, 9, 12, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i red1 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, 2, 5, 8, 11, 14, -1, -1, -1, -1, -1);
    const __m128i red2 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, 4, 7, 10, 13);
    // Byte j of the 48 is compared with byte j + 1 unless j is a pixel's blue one.
    const __m128i within0 = _mm_setr_epi8(-1, -1, 0, -1, -1, 0, -1, -1, 0, -1, -1, 0, -1, -1, 0, -1);
    const __m128i within1 = _mm_setr_epi8(-1, 0, -1, -1, 0, -1, -1, 0, -1, -1, 0, -1, -1, 0, -1, -1);
    const __m128i within2 = _mm_setr_epi8(0, -1, -1, 0, -1, -1, 0, -1, -1, 0, -1, -1, 0, -1, -1, 0);
    __m128i differences = _mm_setzero_si128();
    int x = 0;
    // The byte after the sixteen pixels is read too: a pixel must follow them in the row.
    for (; x + 16 < width; x += 16) {
        const unsigned char* p = rgb + 3 * x;
        const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 17));
        const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 33));
        differences = _mm_or_si128(differences, _mm_and_si128(_mm_xor_si128(a0, b0), within0));
        differences = _mm_or_si128(differences, _mm_and_si128(_mm_xor_si128(a1, b1), within1));
        differences = _mm_or_si128(differences, _mm_and_si128(_mm_xor_si128(a2, b2), within2));
        const __m128i red = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a0, red0), _mm_shuffle_epi8(a1, red1)),
                                         _mm_shuffle_epi8(a2, red2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(grey + x), red);
    }
    const bool rest = keepIfGreyPlainly(rgb + 3 * x, grey + x, width - x);
    return rest && _mm_movemask_epi8(_mm_cmpeq_epi8(differences, _mm_setzero_si128())) == 0xFFFF;
}

__attribute__((target("ssse3"))) void expandGreyBySixteen(const unsigned char* grey, unsigned char* rgb,
                                                          std::size_t pixels) {
    const __m128i first = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
    const __m128i second = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
    const __m128i third = _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
    std::size_t i = 0;
    for (; i + 16 <= pixels; i += 16) {
        const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(grey + i));
        unsigned char* out = rgb + 3 * i;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(g, first));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_shuffle_epi8(g, second));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), _mm_shuffle_epi8(g, third));
    }
    expandGreyPlainly(grey + i, rgb + 3 * i, pixels - i);
}

#endif

}  // namespace

bool keepIfGrey(const unsigned char* rgb, unsigned char* grey, int width) {
#ifdef QUILLMOTE_SSSE3
    if (hasSSSE3())
        return keepIfGreyBySixteen(rgb, grey, width);
#endif
    return keepIfGreyPlainly(rgb, grey, width);
}

void expandGrey(const unsigned char* grey, unsigned char* rgb, std::size_t pixels) {
#ifdef QUILLMOTE_SSSE3
    if (hasSSSE3())
        return expandGreyBySixteen(grey, rgb, pixels);
#endif
    expandGreyPlainly(grey, rgb, pixels);
}

}  // namespace quillmote::Compressor
