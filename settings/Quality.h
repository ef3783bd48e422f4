#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quillmote {

// A quality preset: the resolution and JPEG quality every page of a batch is made with.
// Stored in the preferences by its raw value.
struct Quality {
    enum Value : int { lowSize = 0, balanced = 1, high = 2, custom = 3 };

    struct Settings {
        double dpi = 144;
        double jpegQuality = 0.75;
        friend bool operator==(const Settings&, const Settings&) = default;
    };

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

    Value value;
    friend bool operator==(const Quality&, const Quality&) = default;
};

}  // namespace quillmote
