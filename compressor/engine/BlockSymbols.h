#pragma once

#include <cstdint>

namespace quillmote::Compressor {

// Counts the Huffman symbols that a block of quantized coefficients (in the block's own
// order, as libjpeg holds them) is coded with in a sequential JPEG scan, as libjpeg's own
// statistics pass for optimized tables counts them: into `dc` the size of the difference
// between its DC coefficient and `lastDc`; into `ac`, for each nonzero AC coefficient in
// zigzag order, its run of zeros (16 at a time as ZRL, 0xF0) and size, and an end of
// block (0) when zeros are left. False, with nothing counted, when a coefficient is larger
// than 8-bit samples can give (more than 10 bits, 11 for the DC difference), which libjpeg
// takes as a fault.
bool countBlockSymbols(const std::int16_t* block, int lastDc, long* dc, long* ac);

}  // namespace quillmote::Compressor
