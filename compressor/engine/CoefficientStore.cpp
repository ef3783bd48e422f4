#include "compressor/engine/CoefficientStore.h"

#include "compressor/engine/PackedBlocks.h"

#include <jerror.h>

#include <algorithm>
#include <new>

namespace quillmote::Compressor {

// One whole-image array: the rows of its window as libjpeg's blocks, every other row it
// has been given packed.
struct CoefficientStore::Array {
    Array(JDIMENSION blocksPerRow, JDIMENSION rows, JDIMENSION maxAccess)
        : blocksPerRow(blocksPerRow), rows(rows), maxAccess(maxAccess) {}

    JDIMENSION blocksPerRow;
    JDIMENSION rows;
    JDIMENSION maxAccess;
    std::vector<const std::uint8_t*> packedRows;  // by row, once the row has left the window
    // Where packed rows are kept, one after another: a row's size is known only once it is
    // packed, and a block of its own for each would cost an allocation and a copy. A row
    // packed again leaves its old place unused, as libjpeg writes each row once.
    std::vector<std::unique_ptr<std::uint8_t[]>> chunks;
    std::size_t chunkUsed = 0;
    std::size_t chunkSize = 0;
    std::unique_ptr<JBLOCK[]> window;  // maxAccess rows, once realized
    std::unique_ptr<JBLOCKROW[]> windowRows;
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
                    pack(windowStart + r, windowRows[r]);
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        windowStart = start;
        windowCount = count;
        windowWritten = false;
        for (JDIMENSION r = 0; r < count && start + r < firstUndefined; ++r)
            unpackRow(packedRows[start + r], windowRows[r], blocksPerRow);
        return true;
    }

    // Packs `row` as row `r`, after the rows packed before it or in a new chunk when they
    // leave too little room. Throws std::bad_alloc.
    void pack(JDIMENSION r, const JBLOCKROW row) {
        constexpr std::size_t chunkBytes = 256 * 1024;
        const std::size_t room = packingRoom(blocksPerRow);
        if (chunkSize - chunkUsed < room) {
            const std::size_t size = std::max(room, chunkBytes);
            auto chunk = std::make_unique_for_overwrite<std::uint8_t[]>(size);
            chunks.push_back(std::move(chunk));
            chunkSize = size;
            chunkUsed = 0;
        }
        std::uint8_t* packed = chunks.back().get() + chunkUsed;
        chunkUsed += packRow(row, blocksPerRow, packed);
        packedRows[r] = packed;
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
