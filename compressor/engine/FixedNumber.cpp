/*
 * Turns doubles into short fixed-point text. writeFixed has scaledExactly count the value in units
 * of its last decimal, then prints the whole part and the fraction of that integer. What
 * scaledExactly refuses goes through std::to_chars instead and has its trailing zeros cut. Either
 * way zero is written without a sign.
 */
#include "compressor/engine/FixedNumber.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace quillmote::Compressor {

namespace {

char* writeThroughToChars(char* out, double value, int decimals) {
    char* end = out;
    if (std::isfinite(value))
        end = std::to_chars(out, out + fixedNumberMaxChars, value, std::chars_format::fixed, decimals).ptr;
    if (decimals > 0 && end != out) {
        // With decimals above 0 the text has a point, which stops this loop: 100.00 loses two
        // zeros and then the point, but not the zeros of 100.
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    if (end == out || (end - out == 2 && out[0] == '-' && out[1] == '0')) {
        *out = '0';
        return out + 1;
    }
    return end;
}

constexpr std::uint64_t powersOfTen[] = {1, 10, 100, 1000};

// The value times 10^decimals rounded to an integer, half to even as to_chars rounds, from
// the double's own integer and power of two: no rounding but that one. Only for values below
// 2^52 in magnitude and at most three decimals, where the product fits in 64 bits.
struct Scaled {
    bool negative = false;
    std::uint64_t magnitude = 0;
};

bool scaledExactly(double value, int decimals, Scaled& scaled) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased != 0)
        significand |= std::uint64_t{1} << 52;
    const int shift = 1075 - (biased != 0 ? biased : 1);  // value = significand / 2^shift
    // Infinities and NaN have the largest exponent, so their shift is negative and they are
    // refused here too.
    if (shift <= 0 || decimals < 0 || decimals > 3)
        return false;
    const std::uint64_t product = significand * powersOfTen[decimals];
    std::uint64_t rounded = 0;
    // From a shift of 64 up the value is below one half, as the product stays under 2^63, so zero
    // is right. 0.125 at two decimals has shift 55 and gives 12.5, a tie that stays at the even
    // 12.
    if (shift < 64) {
        rounded = product >> shift;
        const std::uint64_t rest = product & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (rounded & 1)))
            ++rounded;
    }
    scaled = {(bits >> 63) != 0, rounded};
    return true;
}

}  // namespace

char* writeFixed(char* out, double value, int decimals) {
    Scaled scaled;
    if (!scaledExactly(value, decimals, scaled))
        return writeThroughToChars(out, value, decimals);
    if (scaled.magnitude == 0) {
        *out = '0';
        return out + 1;
    }
    char* p = out;
    if (scaled.negative)
        *p++ = '-';
    const std::uint64_t unit = powersOfTen[decimals];
    std::uint64_t whole = scaled.magnitude / unit;
    std::uint64_t fraction = scaled.magnitude % unit;
    p = std::to_chars(p, out + fixedNumberMaxChars, whole).ptr;
    if (fraction != 0) {
        int digits = decimals;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        *p++ = '.';
        // Filled from the right, so zeros just after the point are kept: 1050 at three decimals
        // has the fraction 50, cut to 5 with two digits, and ends as 1.05.
        for (int i = digits - 1; i >= 0; --i) {
            p[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        p += digits;
    }
    return p;
}

}  // namespace quillmote::Compressor
