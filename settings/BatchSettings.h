#pragma once

#include "settings/Quality.h"

#include <cstdint>
#include <optional>

namespace quillmote {

// What a batch is made with, all of it decided by whoever starts the batch: the preset the
// window names, the resolution and JPEG quality its pages are made at, whether copies
// keep their source's text and whether they keep pages as they are where that is smaller.
struct BatchSettings {
    Quality quality = Quality::balanced;
    Quality::Settings page;
    bool keepText = false;
    bool mixedPages = false;
    // A size in bytes every copy is to fit under, in place of the preset's resolution and
    // quality; none: the preset's.
    std::optional<std::int64_t> targetSize{};

    // The preset at its own resolution and JPEG quality; for custom this reads the store.
    static BatchSettings of(Quality quality, bool keepText = false, bool mixedPages = false);
    // As the preferences hold them now, read from the store: with "Fit under" chosen, its size.
    static BatchSettings stored();

    friend bool operator==(const BatchSettings&, const BatchSettings&) = default;
};

}  // namespace quillmote
