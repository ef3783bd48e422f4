#pragma once

#include <cstddef>

namespace quillmote::Compressor {

// Copies the grey values of a row of `width` packed RGB pixels into `grey`; false when a
// pixel is not grey (R, G and B not all equal), and what was copied then means nothing.
bool keepIfGrey(const unsigned char* rgb, unsigned char* grey, int width);

// Writes `pixels` grey values as the packed RGB pixels they are.
void expandGrey(const unsigned char* grey, unsigned char* rgb, std::size_t pixels);

}  // namespace quillmote::Compressor
