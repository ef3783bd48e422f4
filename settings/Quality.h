#pragma once

#include "core/PageSettings.h"

#include <QString>

#include <array>
#include <optional>

namespace quillmote {

// A quality preset: the resolution and JPEG quality every page of a batch is made with.
// Stored in the preferences by its raw value.
struct Quality {
    enum Value : int { lowSize = 0, balanced = 1, high = 2, custom = 3 };

    using Settings = PageSettings;

    constexpr Quality(Value v = balanced) : value(v) {}

    // The preset with this raw value, or none for any other integer.
    static std::optional<Quality> fromRawValue(long long raw);
    static constexpr std::array<Quality, 4> allCases() { return {lowSize, balanced, high, custom}; }
    // The preset selected in the preferences; reads the store on every call.
    static Quality current();

    int rawValue() const { return value; }
    QString name() const;
    // The resolved pair; for custom this reads the store on every call.
    Settings settings() const;

    // The custom preset's resolution in dots per inch and JPEG quality in percent as stored,
    // kept to their ranges; the default where the store holds no number. Read on every call.
    static double customDPI();
    static double customJPEGPercent();

    Value value;
    friend bool operator==(const Quality&, const Quality&) = default;
};

}  // namespace quillmote
