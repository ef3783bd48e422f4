#include "texts/ByteCount.h"

#include <array>
#include <cmath>

namespace quillmote::texts {

namespace {

struct Unit {
    const char* name;
    int decimals;  // the most fraction digits shown; trailing zeros are dropped
};

// Kilobytes are shown whole, megabytes with one decimal, larger units with two.
constexpr std::array<Unit, 6> units{{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}}};

QString number(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0')) {
            text.chop(1);
        }
        if (text.endsWith(u'.')) {
            text.chop(1);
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
        return QStringLiteral("Zero KB");
    }
    if (bytes == 1) {
        return QStringLiteral("1 byte");
    }
    if (bytes < 1000) {
        return QString::number(bytes) + QStringLiteral(" bytes");
    }
    double value = static_cast<double>(bytes) / 1000;
    std::size_t unit = 0;
    // 999 600 bytes would round to "1000 KB"; the next unit reads better.
    while (unit + 1 < units.size() && roundedTo(value, units[unit].decimals) >= 1000) {
        value /= 1000;
        ++unit;
    }
    return number(roundedTo(value, units[unit].decimals), units[unit].decimals) + u' ' +
           QLatin1String(units[unit].name);
}

}  // namespace quillmote::texts
