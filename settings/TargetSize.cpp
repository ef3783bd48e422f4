#include "settings/TargetSize.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <optional>

namespace quillmote {

namespace {

struct Unit {
    const char* symbol;
    std::int64_t bytes;
};

constexpr std::int64_t kilo = 1000;
constexpr std::int64_t mega = kilo * 1000;
constexpr std::int64_t giga = mega * 1000;
constexpr std::int64_t tera = giga * 1000;
constexpr std::int64_t kibi = 1024;
constexpr std::int64_t mebi = kibi * 1024;
constexpr std::int64_t gibi = mebi * 1024;
constexpr std::int64_t tebi = gibi * 1024;

// The units a size is shown in, largest first within each kind; a translation may spell
// them its own way (German "kB"), as the byte counts of the window do, and that spelling is
// read back too.
constexpr std::array<Unit, 8> shownUnits{{
    {QT_TRANSLATE_NOOP("TargetSize", "TB"), tera},
    {QT_TRANSLATE_NOOP("TargetSize", "GB"), giga},
    {QT_TRANSLATE_NOOP("TargetSize", "MB"), mega},
    {QT_TRANSLATE_NOOP("TargetSize", "KB"), kilo},
    {"TiB", tebi},
    {"GiB", gibi},
    {"MiB", mebi},
    {"KiB", kibi},
}};

// The other spellings a size is written with.
constexpr std::array<Unit, 11> otherUnits{{
    {"B", 1},
    {"byte", 1},
    {"bytes", 1},
    {"K", kilo},
    {"M", mega},
    {"G", giga},
    {"T", tera},
    {"Ki", kibi},
    {"Mi", mebi},
    {"Gi", gibi},
    {"Ti", tebi},
}};

QString shownSymbol(const Unit& unit) {
    return QCoreApplication::translate("TargetSize", unit.symbol);
}

// The shown symbol of a decimal unit.
QString symbolOf(std::int64_t bytes) {
    const auto unit = std::find_if(shownUnits.begin(), shownUnits.end(),
                                   [bytes](const Unit& shown) { return shown.bytes == bytes; });
    return shownSymbol(*unit);
}

std::optional<Unit> unitSpelled(QStringView symbol) {
    const auto spelled = [symbol](const QString& spelling) {
        return symbol.compare(spelling, Qt::CaseInsensitive) == 0;
    };
    for (const Unit& unit : shownUnits) {
        if (spelled(QString::fromLatin1(unit.symbol)) || spelled(shownSymbol(unit)))
            return unit;
    }
    for (const Unit& unit : otherUnits) {
        if (spelled(QString::fromLatin1(unit.symbol)))
            return unit;
    }
    return std::nullopt;
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The digits of a number as typed, without its decimal point.
struct Digits {
    QStringView whole;
    QStringView fraction;
    QChar point;  // none when there is no fraction
};

// Reads "12", "12.5", ".5" or "12." from the start of text, and advances past it.
Digits readDigits(QStringView& text) {
    qsizetype i = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    Digits digits{text.first(i), {}, {}};
    if (i < text.size() && (text[i] == u'.' || text[i] == u',')) {
        digits.point = text[i];
        const qsizetype start = ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        digits.fraction = text.sliced(start, i - start);
    }
    text = text.sliced(i);
    return digits;
}

// No more digits than these are read, which keeps the arithmetic below within 128 bits: a
// whole part of more digits is more than the maximum in any unit, and leaving a fraction's
// later digits out lowers the size by about a byte at most.
constexpr qsizetype longestWhole = 13;
constexpr qsizetype longestFraction = 12;

ParsedTargetSize bytesOf(const Digits& digits, const Unit& unit) {
    QStringView whole = digits.whole;
    while (!whole.isEmpty() && whole.front() == u'0')
        whole = whole.sliced(1);
    if (whole.size() > longestWhole)
        return TargetSizeError{TargetSizeError::Kind::TooLarge, {}};
    const QStringView fraction = digits.fraction.first(std::min(digits.fraction.size(), longestFraction));
    // Exact in integers, so that "2.3 MB" is 2 300 000 bytes and not one fewer.
    __int128 mantissa = 0;
    __int128 scale = 1;
    for (const QChar c : whole)
        mantissa = mantissa * 10 + (c.unicode() - u'0');
    for (const QChar c : fraction) {
        mantissa = mantissa * 10 + (c.unicode() - u'0');
        scale *= 10;
    }
    if (mantissa == 0)
        return TargetSizeError{TargetSizeError::Kind::Zero, {}};
    const __int128 bytes = mantissa * unit.bytes / scale;
    if (bytes < TargetSize::minimum)
        return TargetSizeError{TargetSizeError::Kind::TooSmall, {}};
    if (bytes > TargetSize::maximum)
        return TargetSizeError{TargetSizeError::Kind::TooLarge, {}};
    return static_cast<std::int64_t>(bytes);
}

bool writesCommaForPoint(const QLocale& locale) {
    return locale.decimalPoint() == u",";
}

}  // namespace

ParsedTargetSize parseTargetSize(QStringView text, const QLocale& locale) {
    using Kind = TargetSizeError::Kind;
    text = text.trimmed();
    if (text.isEmpty())
        return TargetSizeError{Kind::Empty, {}};
    const bool negative = text.front() == u'-' || text.front() == u'\u2212';
    if (negative)
        text = text.sliced(1).trimmed();
    const Digits digits = readDigits(text);
    if (digits.whole.isEmpty() && digits.fraction.isEmpty())
        return TargetSizeError{Kind::NotANumber, {}};
    if (!text.isEmpty() && (text.front() == u'.' || text.front() == u',' || isDigit(text.front())))
        return TargetSizeError{Kind::NotANumber, {}};
    if (negative)
        return TargetSizeError{Kind::Negative, {}};
    if (digits.point == u',' && !writesCommaForPoint(locale))
        return TargetSizeError{Kind::CommaDecimal, {}};
    const QStringView symbol = text.trimmed();
    const auto unit = symbol.isEmpty() ? std::optional<Unit>(otherUnits.front()) : unitSpelled(symbol);
    if (!unit)
        return TargetSizeError{Kind::UnknownUnit, symbol.toString()};
    return bytesOf(digits, *unit);
}

QString targetSizeErrorText(const TargetSizeError& error, const QLocale& locale) {
    using Kind = TargetSizeError::Kind;
    const QString example = targetSizeText(5 * mega, locale);
    switch (error.kind) {
        case Kind::Empty:
            return QCoreApplication::translate("TargetSize", "Enter a size, such as %1.").arg(example);
        case Kind::NotANumber:
            return QCoreApplication::translate("TargetSize", "Write a number and a unit, such as %1.")
                .arg(example);
        case Kind::Negative:
            return QCoreApplication::translate("TargetSize", "A size cannot be negative.");
        case Kind::Zero:
            return QCoreApplication::translate("TargetSize", "A size must be more than zero.");
        case Kind::CommaDecimal:
            return QCoreApplication::translate("TargetSize", "Write decimals with a point, such as %1.")
                .arg(targetSizeText(2500 * kilo, locale));
        case Kind::UnknownUnit:
            return QCoreApplication::translate("TargetSize", "Unknown unit \u201c%1\u201d; use %2, %3 or %4.")
                .arg(error.unit, symbolOf(kilo), symbolOf(mega), symbolOf(giga));
        case Kind::TooSmall:
            return QCoreApplication::translate("TargetSize", "Too small for a readable PDF: at least %1.")
                .arg(targetSizeText(TargetSize::minimum, locale));
        case Kind::TooLarge:
            return QCoreApplication::translate("TargetSize", "Too large: at most %1.")
                .arg(targetSizeText(TargetSize::maximum, locale));
    }
    return {};
}

QString targetSizeText(std::int64_t bytes, const QLocale& locale) {
    // Digit groups would not parse back.
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString point = plain.decimalPoint();
    QString best;
    for (const Unit& unit : shownUnits) {
        // Three decimals at most: beyond them the next smaller unit reads better.
        if (bytes < unit.bytes || (static_cast<__int128>(bytes) * 1000) % unit.bytes != 0)
            continue;
        QString number = plain.toString(static_cast<double>(bytes) / static_cast<double>(unit.bytes), 'f', 3);
        while (number.endsWith(u'0'))
            number.chop(1);
        if (number.endsWith(point))
            number.chop(point.size());
        const QString text = number + u' ' + shownSymbol(unit);
        if (best.isEmpty() || text.size() < best.size())
            best = text;
    }
    const QString inBytes = plain.toString(static_cast<qlonglong>(bytes)) + QStringLiteral(" B");
    return best.isEmpty() || inBytes.size() < best.size() ? inBytes : best;
}

}  // namespace quillmote
