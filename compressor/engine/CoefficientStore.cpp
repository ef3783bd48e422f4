#include "compressor/engine/CoefficientStore.h"

#include <jerror.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

namespace quillmote::Compressor {

namespace {

constexpr int masksPerBlock = sizeof(std::uint64_t) / sizeof(JCOEF);

// Bit i set when coefficient i of the block is not zero.
std::uint64_t nonzeroMask(const JCOEF* block) {
#ifdef __SSE2__
    // Packing to bytes with saturation keeps a coefficient zero or not.
    const auto bytes = [block](int i) {
        return _mm_packs_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i + 8)));
    };
    const __m128i zero = _mm_setzero_si128();
    std::uint64_t zeros = 0;
    for (int i = 0; i < DCTSIZE2 / 16; ++i)
        zeros |= static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes(i), zero))) << (16 * i);
    return ~zeros;
#else
    std::uint64_t mask = 0;
    for (int i = 0; i < DCTSIZE2; ++i)
        mask |= static_cast<std::uint64_t>(block[i] != 0) << i;
    return mask;
#endif
}

// A row of blocks packed: each block's mask of the coefficients that are not zero, then
// those coefficients of every block in order.
using PackedRow = std::unique_ptr<JCOEF[]>;

// Packed first into `scratch`, room for a row of blocks whose every coefficient is not
// zero, then copied to a block of its size.
PackedRow packed(const JBLOCKROW row, JDIMENSION blocks, std::vector<JCOEF>& scratch) {
    JCOEF* value = scratch.data() + blocks * masksPerBlock;
    for (JDIMENSION b = 0; b < blocks; ++b) {
        const std::uint64_t mask = nonzeroMask(row[b]);
        std::memcpy(scratch.data() + b * masksPerBlock, &mask, sizeof mask);
        for (std::uint64_t m = mask; m != 0; m &= m - 1)
            *value++ = row[b][std::countr_zero(m)];
    }
    const auto size = static_cast<std::size_t>(value - scratch.data());
    PackedRow packedRow = std::make_unique_for_overwrite<JCOEF[]>(size);
    std::memcpy(packedRow.get(), scratch.data(), size * sizeof(JCOEF));
    return packedRow;
}

void zero(JBLOCK& block) {
#ifdef __SSE2__
    // Stores of its own: the compiler's rep stos takes longer to start than to clear a block.
    for (int i = 0; i < DCTSIZE2; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(block + i), _mm_setzero_si128());
#else
    std::memset(block, 0, sizeof(JBLOCK));
#endif
}

void unpack(const PackedRow& packedRow, JBLOCKROW row, JDIMENSION blocks) {
    const JCOEF* value = packedRow.get() + blocks * masksPerBlock;
    for (JDIMENSION b = 0; b < blocks; ++b) {
        std::uint64_t mask;
        std::memcpy(&mask, packedRow.get() + b * masksPerBlock, sizeof mask);
        zero(row[b]);
        for (; mask != 0; mask &= mask - 1)
            row[b][std::countr_zero(mask)] = *value++;
    }
}

}  // namespace

// One whole-image array: the rows of its window as libjpeg's blocks, every other row it
// has been given packed.
struct CoefficientStore::Array {
    Array(JDIMENSION blocksPerRow, JDIMENSION rows, JDIMENSION maxAccess)
        : blocksPerRow(blocksPerRow), rows(rows), maxAccess(maxAccess) {}

    JDIMENSION blocksPerRow;
    JDIMENSION rows;
    JDIMENSION maxAccess;
    std::vector<PackedRow> packedRows;  // by row, once the row has left the window
    std::unique_ptr<JBLOCK[]> window;   // maxAccess rows, once realized
    std::unique_ptr<JBLOCKROW[]> windowRows;
    std::vector<JCOEF> scratch;  // for the row being packed
    JDIMENSION windowStart = 0;
    JDIMENSION windowCount = 0;
    bool windowWritten = false;  // since it was filled, so its rows must be packed again
    // Rows from here on have never been written: libjpeg's own arrays refuse to read them.
    JDIMENSION firstUndefined = 0;

    void realize() {
        window = std::make_unique<JBLOCK[]>(static_cast<std::size_t>(maxAccess) * blocksPerRow);
        windowRows = std::make_unique<JBLOCKROW[]>(maxAccess);
        for (JDIMENSION r = 0; r < maxAccess; ++r)
            windowRows[r] = window.get() + static_cast<std::size_t>(r) * blocksPerRow;
        scratch.resize(static_cast<std::size_t>(blocksPerRow) * (masksPerBlock + DCTSIZE2));
        packedRows.resize(rows);
    }

    // Packs the window's rows if they were written, then fills it with rows `start` to
    // `start + count`. Rows never written are left as the window held them, as libjpeg
    // leaves those of its own arrays, which it writes in full before it reads them. False
    // when memory ran out.
    bool moveWindow(JDIMENSION start, JDIMENSION count) noexcept {
        try {
            if (windowWritten) {
                for (JDIMENSION r = 0; r < windowCount; ++r)
                    packedRows[windowStart + r] = packed(windowRows[r], blocksPerRow, scratch);
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        windowStart = start;
        windowCount = count;
        windowWritten = false;
        for (JDIMENSION r = 0; r < count && start + r < firstUndefined; ++r)
            unpack(packedRows[start + r], windowRows[r], blocksPerRow);
        return true;
    }
};

CoefficientStore::CoefficientStore() = default;
CoefficientStore::~CoefficientStore() = default;

void CoefficientStore::install(j_compress_ptr cinfo, const Methods& ours) {
    jpeg_memory_mgr& memory = *cinfo->mem;
    libjpegs_ = {memory.request_virt_barray, memory.realize_virt_arrays, memory.access_virt_barray,
                 memory.free_pool};
    memory.request_virt_barray = ours.request;
    memory.realize_virt_arrays = ours.realize;
    memory.access_virt_barray = ours.access;
    memory.free_pool = ours.freePool;
}

// libjpeg's error exit leaves the methods below by longjmp: none holds anything with a
// destructor when it calls it.

jvirt_barray_ptr CoefficientStore::request(j_common_ptr cinfo, int pool, boolean preZero,
                                           JDIMENSION blocksPerRow, JDIMENSION rows, JDIMENSION maxAccess) {
    if (pool != JPOOL_IMAGE || preZero)
        return libjpegs_.request(cinfo, pool, preZero, blocksPerRow, rows, maxAccess);
    Array* array = nullptr;
    try {
        arrays_.push_back(std::make_unique<Array>(blocksPerRow, rows, maxAccess));
        array = arrays_.back().get();
    } catch (const std::bad_alloc&) {
    }
    if (!array)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    return reinterpret_cast<jvirt_barray_ptr>(array);
}

void CoefficientStore::realize(j_common_ptr cinfo) {
    libjpegs_.realize(cinfo);
    bool realized = true;
    try {
        for (const auto& array : arrays_) {
            if (!array->window)
                array->realize();
        }
    } catch (const std::bad_alloc&) {
        realized = false;
    }
    if (!realized)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
}

JBLOCKARRAY CoefficientStore::access(j_common_ptr cinfo, jvirt_barray_ptr handle, JDIMENSION start,
                                     JDIMENSION count, boolean writable) {
    Array* array = find(handle);
    if (!array)
        return libjpegs_.access(cinfo, handle, start, count, writable);
    const JDIMENSION end = start + count;
    // As libjpeg's own arrays: a writer may not skip rows, nor a reader read rows not written.
    if (end > array->rows || count > array->maxAccess || !array->window ||
        (writable ? start > array->firstUndefined : end > array->firstUndefined))
        ERREXIT(cinfo, JERR_BAD_VIRTUAL_ACCESS);
    if ((start < array->windowStart || end > array->windowStart + array->windowCount) &&
        !array->moveWindow(start, count))
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    if (writable) {
        array->windowWritten = true;
        array->firstUndefined = std::max(array->firstUndefined, end);
    }
    return array->windowRows.get() + (start - array->windowStart);
}

void CoefficientStore::freePool(j_common_ptr cinfo, int pool) {
    if (pool == JPOOL_IMAGE)
        arrays_.clear();
    libjpegs_.freePool(cinfo, pool);
}

CoefficientStore::Array* CoefficientStore::find(jvirt_barray_ptr handle) const {
    for (const auto& array : arrays_) {
        if (reinterpret_cast<jvirt_barray_ptr>(array.get()) == handle)
            return array.get();
    }
    return nullptr;
}

}  // namespace quillmote::Compressor
