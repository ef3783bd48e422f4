/*
 * Keeps the application font's family if its digits 1 to 9 measure as wide as 0, and otherwise
 * names the system's fixed-pitch family.
 */
#include "window/controls/MonospacedDigits.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

namespace quillmote {

bool MonospacedDigits::hasTabularDigits(const QFont& font) {
    const QFontMetricsF metrics(font);
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
        // Advances are floating-point numbers, so they are compared with a relative tolerance
        // instead of exactly.
        if (!qFuzzyCompare(metrics.horizontalAdvance(QLatin1Char(digit)), zero)) {
            return false;
        }
    }
    return true;
}

QString MonospacedDigits::family() const {
    const QFont ui = QGuiApplication::font();
    return hasTabularDigits(ui) ? ui.family() : QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

}  // namespace quillmote
