#pragma once

#include <cstdint>

namespace quillmote {

// What a mixed copy made of its source's pages: how many of them became pictures, and
// whether kept pages draw images made smaller.
struct MixedPages {
    std::int64_t pictures = 0;
    std::int64_t pages = 0;
    bool imagesRecompressed = false;
    friend bool operator==(const MixedPages&, const MixedPages&) = default;
};

}  // namespace quillmote
