#pragma once

// What every page of a copy is made at, and how far the custom preset may set it: the one
// place the engine's settings, the presets, the settings window and the command line take
// these numbers from.

namespace quillmote {

struct PageSettings {
    static constexpr double defaultDPI = 144;
    static constexpr double defaultJPEGQuality = 0.75;

    double dpi = defaultDPI;                  // dots per inch
    double jpegQuality = defaultJPEGQuality;  // a fraction of 1
    friend bool operator==(const PageSettings&, const PageSettings&) = default;
};

// The closed interval a custom value is kept in.
struct SettingRange {
    double minimum = 0;
    double maximum = 0;

    constexpr double clamp(double value) const {
        return value < minimum ? minimum : value > maximum ? maximum : value;
    }
};

// The custom preset's resolution in dots per inch and its JPEG quality in percent, as the
// settings window offers them and as a stored value is kept to.
inline constexpr SettingRange customDPIRange{72, 240};
inline constexpr SettingRange customJPEGPercentRange{30, 95};

}  // namespace quillmote
