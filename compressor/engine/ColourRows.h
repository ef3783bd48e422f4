#pragma once

#include <cstddef>
#include <memory>

namespace quillmote::Compressor {

// Two rows of `width` packed RGB pixels as the YCbCr samples libjpeg makes of them for a
// colour JPEG with chroma halved both ways, to the bit: its fixed-point weights and
// rounding, the last pixel repeated to a whole number of sixteen, and 2 x 2 chroma averages
// rounded up and down in turn. `yUpper` and `yLower` take the width rounded up to sixteen
// luma samples, `cb` and `cr` half as many.
void toYCbCrOneByOne(const unsigned char* upper, const unsigned char* lower, int width, unsigned char* yUpper,
                     unsigned char* yLower, unsigned char* cb, unsigned char* cr);

// The same sixteen pixels at a time, with the instructions named where the processor runs
// them, and one by one where it does not.
enum class Instructions { OneByOne, SSSE3, AVX2 };
Instructions fastestInstructions();
void toYCbCr(const unsigned char* upper, const unsigned char* lower, int width, unsigned char* yUpper,
             unsigned char* yLower, unsigned char* cb, unsigned char* cr, Instructions instructions);

// The rows of one band of 16 rows of a colour page (libjpeg's "iMCU row" at 2 x 2 chroma),
// as libjpeg takes them raw: its own conversion costs as much on the grey paper around a
// figure as on the figure, where here a stretch of grey pixels is a copy of their values.
// Rows are converted in pairs; one left without its pair at the end of a handover waits for
// the next.
class ColourRows {
public:
    static constexpr int lumaRows = 16;
    static constexpr int chromaRows = lumaRows / 2;

    explicit ColourRows(int width);

    // Take up to `rows` rows, `stride` bytes apart, until the band is full; each returns how
    // many it took. Grey rows hold one value a pixel, for width pixels at least.
    int takeRGB(const unsigned char* rgb, int rows, std::ptrdiff_t stride);
    int takeGrey(const unsigned char* grey, int rows, std::ptrdiff_t stride);

    bool full() const { return pairs_ == lumaRows / 2; }
    bool empty() const { return pairs_ == 0 && !waiting_; }

    // Fills the rest of the band as libjpeg fills a page's last one: its last row repeated.
    void repeatLastRow();

    // The band's rows of Y, Cb or Cr (0, 1, 2), for jpeg_write_raw_data.
    unsigned char** component(int index) { return rows_[index]; }

    // Empties the band for the next 16 rows.
    void clear() { pairs_ = 0; }

private:
    void takePair(const unsigned char* upper, const unsigned char* lower);
    void takeGreyPair(const unsigned char* upper, const unsigned char* lower);

    const int width_;
    const std::size_t lumaWidth_;
    const Instructions instructions_;
    std::unique_ptr<unsigned char[]> bytes_;
    unsigned char* rows_[3][lumaRows];
    unsigned char* waitingRow_;  // the RGB row waiting for its pair
    unsigned char* greyAsRGB_;   // a grey row paired with a waiting one, expanded
    int pairs_ = 0;
    bool waiting_ = false;
};

}  // namespace quillmote::Compressor
