#pragma once

// Whether the processor runs SSSE3 or AVX2, for the loops that take sixteen samples at a
// time; where it does not, or on other processors, the plain loops serve. The vector
// functions are compiled for their instructions one by one (their target attribute), so the
// engine runs everywhere.

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define QUILLMOTE_SSSE3 1

namespace quillmote::Compressor {

inline bool hasSSSE3() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3") != 0;
    }();
    return has;
}

inline bool hasAVX2() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

}  // namespace quillmote::Compressor
#endif
