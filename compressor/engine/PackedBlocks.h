#pragma once

// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>

#include <jpeglib.h>

#include <cstddef>
#include <cstdint>

namespace quillmote::Compressor {

// A row of blocks of quantized coefficients packed: for each block, how many of its rows
// of eight coefficients (in their natural order, the last of them the highest vertical
// frequencies) it keeps, up to the last one that is not all zero; then those rows of every
// block in order.
//
// Rows are copied whole, without a step or a branch for each coefficient: a mask of the
// coefficients that are not zero and their values alone took half as much memory on
// photographs, but on pages of text, with fifteen such coefficients in a block, twice the
// time (6% of the engine's on two processors, where whole rows take 3%).

// The bytes packRow may write when it packs a row of `blocks` blocks.
std::size_t packingRoom(JDIMENSION blocks);

// Packs `row` at `packed`, which has packingRoom bytes, and returns the bytes the packed
// row takes. Unpacking it reads up to packingRoom bytes from `packed`: what is written
// after the packed row must stay within them.
std::size_t packRow(const JBLOCKROW row, JDIMENSION blocks, std::uint8_t* packed);

// Writes each coefficient of a row packed by packRow back to `row`.
void unpackRow(const std::uint8_t* packed, JBLOCKROW row, JDIMENSION blocks);

}  // namespace quillmote::Compressor
