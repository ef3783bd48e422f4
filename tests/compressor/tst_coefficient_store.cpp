// The store of a compression's coefficients: every coefficient comes back as it was written,
// whichever rows and arrays are worked on in turn and however often they are read; misuse
// fails as it does with libjpeg's own arrays, and arrays the store does not take stay
// libjpeg's; a page whose store finds no memory fails as out of memory, with libjpeg's
// reason.

#include "compressor/engine/CoefficientStore.h"
#include "compressor/engine/PageEncoder.h"
#include "tests/compressor/EngineRun.h"

#include <QTest>

#include <jerror.h>

#include <cstdlib>
#include <new>
#include <optional>
#include <vector>

using namespace quillmote;
using Compressor::CoefficientStore;

namespace {

// Set on a thread to make its next allocation through operator new fail.
thread_local bool failNextAllocation = false;

}  // namespace

void* operator new(std::size_t size) {
    if (failNextAllocation) {
        failNextAllocation = false;
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

// libjpeg's error code, thrown by its error exit: the calls below go from the test straight
// into the memory manager's methods.
struct LibjpegError {
    int code;
};

[[noreturn]] void throwError(j_common_ptr cinfo) {
    throw LibjpegError{cinfo->err->msg_code};
}

// A compression whose memory manager is libjpeg's own, or has the store installed.
struct Compression {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    CoefficientStore store;

    explicit Compression(bool withStore) {
        cinfo.err = jpeg_std_error(&error);
        error.error_exit = throwError;
        cinfo.client_data = this;
        jpeg_create_compress(&cinfo);
        if (withStore)
            store.install<storeOf>(&cinfo);
    }
    Compression(const Compression&) = delete;
    Compression& operator=(const Compression&) = delete;
    ~Compression() { jpeg_destroy_compress(&cinfo); }

    static CoefficientStore& storeOf(j_common_ptr cinfo) {
        return static_cast<Compression*>(cinfo->client_data)->store;
    }

    j_common_ptr common() { return reinterpret_cast<j_common_ptr>(&cinfo); }
    jvirt_barray_ptr request(bool preZero, JDIMENSION blocksPerRow, JDIMENSION rows, JDIMENSION maxAccess) {
        return cinfo.mem->request_virt_barray(common(), JPOOL_IMAGE, preZero ? TRUE : FALSE, blocksPerRow,
                                              rows, maxAccess);
    }
    void realize() { cinfo.mem->realize_virt_arrays(common()); }
    JBLOCKARRAY access(jvirt_barray_ptr array, JDIMENSION start, JDIMENSION count, bool writable) {
        return cinfo.mem->access_virt_barray(common(), array, start, count, writable ? TRUE : FALSE);
    }
};

// The coefficients written to each block: every kind the store packs differently, from
// blocks of zeros to blocks of nothing but the extremes of what a coefficient holds.
JCOEF coefficient(int array, JDIMENSION row, JDIMENSION block, int k, int version) {
    const unsigned seed = (static_cast<unsigned>(array) * 7919u + row * 104729u + block * 31u) ^
                          static_cast<unsigned>(version) * 2654435761u;
    switch (seed % 5) {
        case 0:
            return 0;
        case 1:
            return k == 0 ? static_cast<JCOEF>(seed % 2047) - 1023 : 0;
        case 2:
            return k % 2 ? -32768 : 32767;
        case 3:
            return k == 63 ? -1 : 0;
        default: {
            const unsigned mixed = (seed + static_cast<unsigned>(k) * 40503u) * 2246822519u;
            return (mixed >> 29) == 0 ? static_cast<JCOEF>(mixed >> 16) : 0;
        }
    }
}

struct Shape {
    JDIMENSION blocksPerRow;
    JDIMENSION rows;
    JDIMENSION maxAccess;
};

void fill(JBLOCKARRAY rows, JDIMENSION count, int array, JDIMENSION firstRow, const Shape& shape,
          int version) {
    for (JDIMENSION r = 0; r < count; ++r) {
        for (JDIMENSION b = 0; b < shape.blocksPerRow; ++b) {
            for (int k = 0; k < DCTSIZE2; ++k)
                rows[r][b][k] = coefficient(array, firstRow + r, b, k, version);
        }
    }
}

bool holds(JBLOCKARRAY rows, JDIMENSION count, int array, JDIMENSION firstRow, const Shape& shape,
           const std::vector<int>& versions) {
    for (JDIMENSION r = 0; r < count; ++r) {
        for (JDIMENSION b = 0; b < shape.blocksPerRow; ++b) {
            for (int k = 0; k < DCTSIZE2; ++k) {
                if (rows[r][b][k] != coefficient(array, firstRow + r, b, k, versions[firstRow + r]))
                    return false;
            }
        }
    }
    return true;
}

// One access of a misuse case.
struct Step {
    JDIMENSION start;
    JDIMENSION count;
    bool writable;
};

// What a sequence of steps on one array of 9 x 5 blocks, accessed 2 rows at most, gives:
// the error code of the first step that fails, 0 when none does, and the first
// coefficient of every block read, each written as the step's number and the block's place.
struct Outcome {
    int code = 0;
    std::vector<JCOEF> read;
};

Outcome run(bool withStore, bool preZero, const std::vector<Step>& steps) {
    Compression c(withStore);
    Outcome outcome;
    try {
        const jvirt_barray_ptr array = c.request(preZero, 9, 5, 2);
        c.realize();
        for (std::size_t s = 0; s < steps.size(); ++s) {
            const Step& step = steps[s];
            JBLOCKARRAY rows = c.access(array, step.start, step.count, step.writable);
            for (JDIMENSION r = 0; r < step.count; ++r) {
                for (JDIMENSION b = 0; b < 9; ++b) {
                    if (step.writable)
                        rows[r][b][0] = static_cast<JCOEF>(1000 * s + 100 * (step.start + r) + b);
                    else
                        outcome.read.push_back(rows[r][b][0]);
                }
            }
        }
    } catch (const LibjpegError& error) {
        outcome.code = error.code;
    }
    return outcome;
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<Step>)

class TestCoefficientStore : public QObject {
    Q_OBJECT

private slots:
    void coefficientsComeBackAsWritten();
    void accessesAsLibjpegsOwnArrays_data();
    void accessesAsLibjpegsOwnArrays();
    void pageWithoutMemoryForItsCoefficients();
};

// Arrays shaped as a page's luma (two rows of blocks at a time, an odd number of them) and
// chroma, and one of rows as wide as a page's at 600 dpi, more than the store keeps in one
// block of memory, are written in turns, a window at a time and read back as each is
// written, as libjpeg's first pass does; then read back twice over, as the scans of a
// progressive JPEG are; then two rows written again.
void TestCoefficientStore::coefficientsComeBackAsWritten() {
    const std::vector<Shape> shapes = {{21, 13, 2}, {11, 7, 1}, {638, 30, 2}};
    Compression c(true);
    std::vector<jvirt_barray_ptr> arrays;
    std::vector<std::vector<int>> versions;
    for (const Shape& shape : shapes) {
        arrays.push_back(c.request(false, shape.blocksPerRow, shape.rows, shape.maxAccess));
        versions.emplace_back(shape.rows, 0);
    }
    c.realize();

    const auto readAll = [&] {
        for (int a = 0; a < static_cast<int>(shapes.size()); ++a) {
            const Shape& shape = shapes[a];
            for (JDIMENSION start = 0; start < shape.rows; start += shape.maxAccess) {
                const JDIMENSION count = std::min(shape.maxAccess, shape.rows - start);
                if (!holds(c.access(arrays[a], start, count, false), count, a, start, shape, versions[a]))
                    return false;
            }
        }
        return true;
    };
    for (JDIMENSION step = 0; step < 15; ++step) {
        for (int a = 0; a < static_cast<int>(shapes.size()); ++a) {
            const Shape& shape = shapes[a];
            const JDIMENSION start = step * shape.maxAccess;
            if (start >= shape.rows)
                continue;
            const JDIMENSION count = std::min(shape.maxAccess, shape.rows - start);
            fill(c.access(arrays[a], start, count, true), count, a, start, shape, 0);
            QVERIFY(holds(c.access(arrays[a], start, count, false), count, a, start, shape, versions[a]));
        }
    }
    QVERIFY(readAll());
    QVERIFY(readAll());

    versions[0][5] = versions[0][6] = 1;
    fill(c.access(arrays[0], 5, 2, true), 2, 0, 5, shapes[0], 1);
    QVERIFY(readAll());
}

void TestCoefficientStore::accessesAsLibjpegsOwnArrays_data() {
    QTest::addColumn<bool>("preZero");
    QTest::addColumn<std::vector<Step>>("steps");

    const std::vector<Step> inOrder = {{0, 2, true},  {0, 2, false}, {2, 2, true}, {4, 1, true},
                                       {0, 2, false}, {2, 2, false}, {4, 1, false}};
    QTest::newRow("written in order, read back") << false << inOrder;
    QTest::newRow("rows written again, overlapping")
        << false << std::vector<Step>{{0, 2, true},  {2, 2, true},  {1, 2, true},
                                      {0, 1, false}, {1, 2, false}, {3, 1, false}};
    QTest::newRow("reading a row never written")
        << false << std::vector<Step>{{0, 2, true}, {1, 2, false}, {2, 1, false}};
    QTest::newRow("writing past rows never written")
        << false << std::vector<Step>{{0, 1, true}, {2, 2, true}};
    QTest::newRow("more rows than at most at once") << false << std::vector<Step>{{0, 3, true}};
    QTest::newRow("past the last row")
        << false << std::vector<Step>{{0, 2, true}, {2, 2, true}, {4, 2, true}};
    // libjpeg's own, which zeroes them.
    QTest::newRow("pre-zeroed, rows never written read")
        << true << std::vector<Step>{{0, 1, true}, {2, 2, false}, {0, 2, false}};
}

void TestCoefficientStore::accessesAsLibjpegsOwnArrays() {
    QFETCH(bool, preZero);
    QFETCH(std::vector<Step>, steps);
    const Outcome libjpegs = run(false, preZero, steps);
    const Outcome ours = run(true, preZero, steps);
    QCOMPARE(ours.code, libjpegs.code);
    QCOMPARE(ours.read, libjpegs.read);
}

void TestCoefficientStore::pageWithoutMemoryForItsCoefficients() {
    constexpr int side = 64;
    const std::vector<unsigned char> rgb(side * side * 3, 90);
    Compressor::GreyRows greyRows;
    Compressor::JPEGOptions colour;
    colour.greyWhenPossible = false;
    Compressor::PageEncoder encoder(side, side, 0.75, colour, greyRows);
    // The first rows of blocks to leave libjpeg's window are packed; nothing else of the
    // encoder's allocates through operator new while rows are added.
    failNextAllocation = true;
    std::optional<Compressor::Failure> failure;
    try {
        encoder.addRows(rgb.data(), side, side * 3);
    } catch (const Compressor::Failure& f) {
        failure = f;
    }
    failNextAllocation = false;
    QVERIFY(failure);
    QCOMPARE(testing::nameOf(failure->kind), "OutOfMemory");
    QVERIFY2(failure->reason.startsWith("libjpeg, encoding rows: Insufficient memory"),
             qPrintable(failure->reason));
}

QTEST_GUILESS_MAIN(TestCoefficientStore)
#include "tst_coefficient_store.moc"
