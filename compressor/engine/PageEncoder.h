#pragma once

#include "compressor/engine/PageImage.h"

#include <cstddef>
#include <memory>

namespace quillmote::Compressor {

// How pages are encoded. The engine uses the defaults; the others exist to measure them.
struct JPEGOptions {
    // Huffman tables made for each image: the same pixels in fewer bytes.
    bool optimizeCoding = true;
    // A page whose pixels are all grey (R = G = B) becomes a one-component JPEG.
    bool greyWhenPossible = true;
    bool progressive = false;
    friend bool operator==(const JPEGOptions&, const JPEGOptions&) = default;
};

struct JPEGCompression;
class ColourRows;

// Where a page's grey rows are kept: memory the caller reuses from page to page, as
// fetching it afresh from the system for every page costs a page fault for every 4 KB of
// it. It grows without being filled, so that the rows no page has written take none of the
// process's memory: a page of photographs, coloured from its first row, writes none.
class GreyRows {
public:
    // At least `bytes` bytes, those written before kept only while they are enough.
    unsigned char* atLeast(std::size_t bytes);

private:
    std::unique_ptr<unsigned char[]> bytes_;
    std::size_t size_ = 0;
};

// The one place where pages become JPEGs. Takes a page in bands of packed 8-bit RGB rows,
// top to bottom, so that the page's whole bitmap never has to exist at once.
//
// Whether a page is all grey is known only after its last row. Until a coloured pixel
// turns up, rows are kept at one byte a pixel, and a page that stays grey is encoded from
// them as a one-component JPEG when it is finished. The first coloured row starts the RGB
// encoding, which takes the grey rows before it as the RGB rows they were.
class PageEncoder {
public:
    // `quality` is a fraction of 1. `greyRows` is where grey rows are kept. It grows to
    // width x height bytes, each rounded up to a multiple of 8, and is never shrunk here.
    PageEncoder(int width, int height, double quality, const JPEGOptions& options, GreyRows& greyRows);
    PageEncoder(const PageEncoder&) = delete;
    PageEncoder& operator=(const PageEncoder&) = delete;
    ~PageEncoder();

    // Adds the next `rows` rows of `stride` bytes. Throws Failure OutOfMemory when libjpeg
    // cannot allocate, Internal when it fails otherwise or more rows arrive than the page has.
    void addRows(const unsigned char* rgb, int rows, std::ptrdiff_t stride);

    // Finishes the JPEG once every row has been added, then reads it back to make sure it
    // decodes to the page's size. Throws Failure as addRows does.
    PageImage finish();

private:
    std::unique_ptr<JPEGCompression> started(bool grey) const;
    void startColour();
    void write(const unsigned char* rows, int count, std::ptrdiff_t stride);
    void writeBand();
    unsigned char* greyRow(int y) const;

    const int width_;
    const int height_;
    const int quality_;
    const JPEGOptions options_;
    int rowsAdded_ = 0;
    unsigned char* greyRows_ = nullptr;
    // Grey rows are kept in whole blocks, as libjpeg takes them: the width rounded up to
    // them, the last column repeated to fill it.
    const int greyStride_;
    int greyCount_ = 0;                        // rows kept in greyRows_
    std::unique_ptr<JPEGCompression> colour_;  // once a row had colour
    std::unique_ptr<ColourRows> colourRows_;   // the colour rows not yet handed to libjpeg
};

// Encodes a whole page of packed 8-bit RGB pixels (rows of `stride` bytes) at once.
PageImage encodeJPEG(const unsigned char* rgb, int width, int height, std::ptrdiff_t stride, double quality,
                     const JPEGOptions& options = {});

}  // namespace quillmote::Compressor
