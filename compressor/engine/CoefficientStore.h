#pragma once

// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>

#include <jpeglib.h>

#include <memory>
#include <vector>

namespace quillmote::Compressor {

// Where a compression keeps the quantized coefficients of its whole image, which libjpeg
// holds from the pass that counts the symbols for optimized tables to the pass that writes
// them (and across progressive scans), 128 bytes a block: more of a page's memory than
// anything but its picture. Of each array this keeps as libjpeg's blocks only the rows
// libjpeg is working on; the others are packed (see PackedBlocks.h) to the coefficients of
// each block up to its last row of them that is not all zero, the high frequencies being
// mostly zero at the qualities pages are encoded at: a page of photographs at 0.75 packs to
// a fifth, one of text to a half. Each coefficient comes back as it was, so the bytes are
// those libjpeg makes with its own arrays.
//
// libjpeg reaches its arrays only through its memory manager's methods, which install
// replaces. Arrays it does not take (those to be zeroed first, or of another pool) and
// every other method stay libjpeg's own. Arrays live until libjpeg frees their pool, or the
// store goes.
class CoefficientStore {
public:
    CoefficientStore();
    CoefficientStore(const CoefficientStore&) = delete;
    CoefficientStore& operator=(const CoefficientStore&) = delete;
    ~CoefficientStore();

    // Takes over `cinfo`'s arrays of coefficients; between jpeg_create_compress and
    // jpeg_start_compress. `storeOf` finds this store again from the compression libjpeg
    // calls back with.
    template <CoefficientStore& (*storeOf)(j_common_ptr)>
    void install(j_compress_ptr cinfo) {
        install(cinfo,
                Methods{[](j_common_ptr c, int pool, boolean preZero, JDIMENSION blocksPerRow,
                           JDIMENSION rows, JDIMENSION maxAccess) {
                            return storeOf(c).request(c, pool, preZero, blocksPerRow, rows, maxAccess);
                        },
                        [](j_common_ptr c) { storeOf(c).realize(c); },
                        [](j_common_ptr c, jvirt_barray_ptr array, JDIMENSION start, JDIMENSION count,
                           boolean writable) { return storeOf(c).access(c, array, start, count, writable); },
                        [](j_common_ptr c, int pool) { storeOf(c).freePool(c, pool); }});
    }

private:
    struct Methods {
        decltype(jpeg_memory_mgr::request_virt_barray) request;
        decltype(jpeg_memory_mgr::realize_virt_arrays) realize;
        decltype(jpeg_memory_mgr::access_virt_barray) access;
        decltype(jpeg_memory_mgr::free_pool) freePool;
    };
    struct Array;

    void install(j_compress_ptr cinfo, const Methods& ours);
    jvirt_barray_ptr request(j_common_ptr cinfo, int pool, boolean preZero, JDIMENSION blocksPerRow,
                             JDIMENSION rows, JDIMENSION maxAccess);
    void realize(j_common_ptr cinfo);
    JBLOCKARRAY access(j_common_ptr cinfo, jvirt_barray_ptr handle, JDIMENSION start, JDIMENSION count,
                       boolean writable);
    void freePool(j_common_ptr cinfo, int pool);
    Array* find(jvirt_barray_ptr handle) const;

    Methods libjpegs_{};
    std::vector<std::unique_ptr<Array>> arrays_;
};

}  // namespace quillmote::Compressor
