#include "compressor/engine/PackedBlocks.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
#include <cstring>

namespace quillmote::Compressor {

namespace {

constexpr int perRow = DCTSIZE;
constexpr std::size_t rowBytes = perRow * sizeof(JCOEF);
// A whole block: each block's rows are stored, and read back, eight at a time whether it
// keeps them or not, so that packing and unpacking take no branch for each block.
constexpr std::size_t room = sizeof(JBLOCK);

// The rows of eight coefficients up to the last one that is not all zero, of a block whose
// bit i of `nonzero` is set when its coefficient i is not zero.
int keptRows(std::uint64_t nonzero) {
    return (DCTSIZE2 + perRow - 1 - std::countl_zero(nonzero)) / perRow;
}

#ifdef __SSE2__

std::uint8_t* pack(const JBLOCKROW row, JDIMENSION blocks, std::uint8_t* packed) {
    std::uint8_t* value = packed + blocks;
    const __m128i zero = _mm_setzero_si128();
    for (JDIMENSION b = 0; b < blocks; ++b) {
        std::uint64_t zeros = 0;
        for (int i = 0; i < perRow / 2; ++i) {
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row[b] + 16 * i));
            const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row[b] + 16 * i + 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(value + 2 * i * rowBytes), first);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(value + (2 * i + 1) * rowBytes), second);
            // Packing to bytes with saturation keeps a coefficient zero or not.
            const __m128i bytes = _mm_packs_epi16(first, second);
            zeros |= static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero))) << (16 * i);
        }
        const int kept = keptRows(~zeros);
        packed[b] = static_cast<std::uint8_t>(kept);
        value += kept * rowBytes;
    }
    return value;
}

// For each number of rows kept, which coefficients of a block are read back.
constexpr std::array<std::array<JCOEF, DCTSIZE2>, perRow + 1> makeReadBack() {
    std::array<std::array<JCOEF, DCTSIZE2>, perRow + 1> readBack{};
    for (int kept = 0; kept <= perRow; ++kept) {
        for (int i = 0; i < kept * perRow; ++i)
            readBack[kept][i] = -1;
    }
    return readBack;
}

constexpr auto readBack = makeReadBack();

void unpack(const std::uint8_t* packed, JBLOCKROW row, JDIMENSION blocks) {
    const std::uint8_t* value = packed + blocks;
    for (JDIMENSION b = 0; b < blocks; ++b) {
        const int kept = packed[b];
        const JCOEF* read = readBack[kept].data();
        for (int i = 0; i < perRow; ++i) {
            const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(value + i * rowBytes));
            const __m128i wanted = _mm_loadu_si128(reinterpret_cast<const __m128i*>(read + i * perRow));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row[b] + i * perRow), _mm_and_si128(values, wanted));
        }
        value += kept * rowBytes;
    }
}

#else

std::uint8_t* pack(const JBLOCKROW row, JDIMENSION blocks, std::uint8_t* packed) {
    std::uint8_t* value = packed + blocks;
    for (JDIMENSION b = 0; b < blocks; ++b) {
        std::uint64_t nonzero = 0;
        for (int i = 0; i < DCTSIZE2; ++i)
            nonzero |= static_cast<std::uint64_t>(row[b][i] != 0) << i;
        const int kept = keptRows(nonzero);
        packed[b] = static_cast<std::uint8_t>(kept);
        std::memcpy(value, row[b], kept * rowBytes);
        value += kept * rowBytes;
    }
    return value;
}

void unpack(const std::uint8_t* packed, JBLOCKROW row, JDIMENSION blocks) {
    const std::uint8_t* value = packed + blocks;
    for (JDIMENSION b = 0; b < blocks; ++b) {
        const std::size_t bytes = packed[b] * rowBytes;
        std::memcpy(row[b], value, bytes);
        std::memset(reinterpret_cast<std::uint8_t*>(row[b]) + bytes, 0, sizeof(JBLOCK) - bytes);
        value += bytes;
    }
}

#endif

}  // namespace

std::size_t packingRoom(JDIMENSION blocks) {
    return static_cast<std::size_t>(blocks) * (1 + sizeof(JBLOCK)) + room;
}

std::size_t packRow(const JBLOCKROW row, JDIMENSION blocks, std::uint8_t* packed) {
    return static_cast<std::size_t>(pack(row, blocks, packed) - packed);
}

void unpackRow(const std::uint8_t* packed, JBLOCKROW row, JDIMENSION blocks) {
    unpack(packed, row, blocks);
}

}  // namespace quillmote::Compressor
