#pragma once

namespace quillmote::Compressor {

// The most `writeFixed` writes: the largest double has 309 digits before the point.
inline constexpr int fixedNumberMaxChars = 320;

// Writes at `out` the shortest fixed-point form of `value` with at most `decimals` digits
// after the point, rounded as std::to_chars rounds, and returns where it ends: "0" for a
// value that rounds to zero (of either sign) and for one that is not finite.
char* writeFixed(char* out, double value, int decimals);

}  // namespace quillmote::Compressor
