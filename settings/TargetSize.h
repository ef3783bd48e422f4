#pragma once

// A size every copy is to fit under, as a user types it on the command line or in the
// settings window: a number and a unit, "5 MB", "800KB", "2.5M", "1.5 MiB". Units count in
// powers of 1000 (KB, MB, GB, TB, and their first letters alone) unless binary (KiB, MiB,
// GiB, TiB); no unit or B means bytes; case does not matter. The decimal point is a point in
// every language; where the language writes a comma for it (German "2,5 MB") a comma is one
// too, so that a number is read as it is written there and a script's "2.5MB" everywhere.
// No digit grouping is read: "1,000 KB" in English is refused rather than taken for 1 KB.

#include <QLocale>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <variant>

namespace quillmote {

struct TargetSize {
    // Below this no copy is readable: a single page of text made at the lowest resolution
    // and quality offered (72 dpi, 30%) takes 11 to 14 KB already.
    static constexpr std::int64_t minimum = 10'000;
    // Beyond any document the engine opens: a larger number is a slip of the keys.
    static constexpr std::int64_t maximum = 1'000'000'000'000;

    static constexpr bool holds(std::int64_t bytes) { return bytes >= minimum && bytes <= maximum; }
};

// Why a text is no size, with the unit as typed where that is what is wrong.
struct TargetSizeError {
    enum class Kind {
        Empty,
        NotANumber,  // no number first, or one with two decimal points
        Negative,
        Zero,
        CommaDecimal,  // "2,5 MB" in a language whose decimal point is a point
        UnknownUnit,
        TooSmall,  // below TargetSize::minimum
        TooLarge,  // above TargetSize::maximum
    };
    Kind kind = Kind::Empty;
    QString unit;  // of UnknownUnit
    friend bool operator==(const TargetSizeError&, const TargetSizeError&) = default;
};

// The size in bytes, rounded down so that a copy within it is within what was typed.
using ParsedTargetSize = std::variant<std::int64_t, TargetSizeError>;

ParsedTargetSize parseTargetSize(QStringView text, const QLocale& locale = QLocale());

// What is wrong, and how to write it, in the user's language.
QString targetSizeErrorText(const TargetSizeError& error, const QLocale& locale = QLocale());

// The size as the shortest text that parses back to exactly these bytes: "5 MB", "2.5 MB",
// "5 MiB", "123457 B"; in the locale's decimal point, so that the settings window shows a
// stored size as its user would type it.
QString targetSizeText(std::int64_t bytes, const QLocale& locale = QLocale());

}  // namespace quillmote
