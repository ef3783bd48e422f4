#pragma once

#include <QByteArray>

namespace quillmote::Compressor {

// One encoded page image, as it goes into the output unchanged.
struct PageImage {
    QByteArray jpeg;
    int width = 0;  // pixels
    int height = 0;
    int components = 3;  // 3 for RGB, 1 for greyscale
};

}  // namespace quillmote::Compressor
