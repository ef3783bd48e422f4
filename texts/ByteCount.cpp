#include "texts/ByteCount.h"

#include <QCoreApplication>
#include <QLocale>

#include <array>
#include <cmath>

namespace quillmote::texts {

namespace {

struct Unit {
    const char* name;  // the unit's symbol, which a translation may spell its own way
    int decimals;      // the most fraction digits shown; trailing zeros are dropped
};

// Kilobytes are shown whole, megabytes with one decimal, larger units with two.
constexpr std::array<Unit, 6> units{{{QT_TRANSLATE_NOOP("ByteCount", "KB"), 0},
                                     {QT_TRANSLATE_NOOP("ByteCount", "MB"), 1},
                                     {QT_TRANSLATE_NOOP("ByteCount", "GB"), 2},
                                     {QT_TRANSLATE_NOOP("ByteCount", "TB"), 2},
                                     {QT_TRANSLATE_NOOP("ByteCount", "PB"), 2},
                                     {QT_TRANSLATE_NOOP("ByteCount", "EB"), 2}}};

// In the user's locale, so that German reads "1,8 MB"; the values stay below 1000, so no
// group separator appears.
QString number(double value, int decimals) {
    const QLocale locale;
    QString text = locale.toString(value, 'f', decimals);
    const QString point = locale.decimalPoint();
    if (decimals > 0 && text.contains(point)) {
        while (text.endsWith(u'0')) {
            text.chop(1);
        }
        if (text.endsWith(point)) {
            text.chop(point.size());
        }
    }
    return text;
}

double roundedTo(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

}  // namespace

QString byteCount(std::int64_t bytes) {
    if (bytes == 0) {
        return QCoreApplication::translate("ByteCount", "Zero KB");
    }
    // English has no plural form for one in Qt's source texts, so one byte has a text of its own.
    if (bytes == 1) {
        return QCoreApplication::translate("ByteCount", "1 byte");
    }
    if (bytes < 1000) {
        const int count = static_cast<int>(bytes);
        return QCoreApplication::translate("ByteCount", "%n bytes", nullptr, count);
    }
    double value = static_cast<double>(bytes) / 1000;
    std::size_t unit = 0;
    // 999 600 bytes would round to "1000 KB"; the next unit reads better.
    while (unit + 1 < units.size() && roundedTo(value, units[unit].decimals) >= 1000) {
        value /= 1000;
        ++unit;
    }
    return number(roundedTo(value, units[unit].decimals), units[unit].decimals) + u' ' +
           QCoreApplication::translate("ByteCount", units[unit].name);
}

}  // namespace quillmote::texts
