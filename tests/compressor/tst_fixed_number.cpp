// The numbers of the copy's invisible text: written as std::to_chars writes them with the
// same decimals, their trailing zeros dropped, whatever the value.

#include "compressor/engine/FixedNumber.h"

#include <QTest>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

using namespace quillmote;

namespace {

// What to_chars makes of the value, with the zeros after the point and the sign of a zero
// dropped, as the copy's content wants it.
std::string throughToChars(double value, int decimals) {
    if (!std::isfinite(value))
        return "0";
    char text[400];
    char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
    if (decimals > 0) {
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    std::string written(text, end);
    return written == "-0" ? "0" : written;
}

std::string written(double value, int decimals) {
    char text[Compressor::fixedNumberMaxChars];
    return std::string(text, Compressor::writeFixed(text, value, decimals));
}

}  // namespace

class TestFixedNumber : public QObject {
    Q_OBJECT

private slots:
    void asToCharsWritesIt_data();
    void asToCharsWritesIt();
    void halvesRoundToEven();
    void anyValueAsToCharsWritesIt();
};

void TestFixedNumber::asToCharsWritesIt_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("whole") << 612.0 << 2 << "612";
    QTest::newRow("trailing zero") << 0.5 << 3 << "0.5";
    QTest::newRow("rounded up") << 1.0 / 3 * 2 << 3 << "0.667";
    QTest::newRow("rounded to whole") << 9.9999 << 2 << "10";
    QTest::newRow("negative") << -12.345678 << 2 << "-12.35";
    QTest::newRow("negative, rounds to zero") << -0.004 << 2 << "0";
    QTest::newRow("negative zero") << -0.0 << 3 << "0";
    QTest::newRow("tie, down to even") << 0.125 << 2 << "0.12";
    QTest::newRow("tie, up to even") << 0.375 << 2 << "0.38";
    QTest::newRow("just above a tie") << 0.125000000000001 << 2 << "0.13";
    QTest::newRow("not quite a tie") << 1.005 << 2 << "1";  // 1.00499999999999989...
    QTest::newRow("smallest") << std::numeric_limits<double>::denorm_min() << 3 << "0";
    QTest::newRow("largest below 2^52") << 4503599627370495.5 << 3 << "4503599627370495.5";
    QTest::newRow("2^52 and above") << 4503599627370496.0 * 3 << 2 << "13510798882111488";
    QTest::newRow("huge") << 1e40 << 2 << "10000000000000000303786028427003666890752";
    QTest::newRow("not a number") << std::nan("") << 2 << "0";
    QTest::newRow("infinite") << -inf << 3 << "0";
}

void TestFixedNumber::asToCharsWritesIt() {
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(written(value, decimals)), expected);
    QCOMPARE(written(value, decimals), throughToChars(value, decimals));
}

// Values exactly halfway between two of the last decimal, of every size: the digit left
// before the half decides.
void TestFixedNumber::halvesRoundToEven() {
    for (int decimals = 0; decimals <= 3; ++decimals) {
        const double unit = std::pow(10.0, -decimals);
        for (std::int64_t k = -5000; k <= 5000; ++k) {
            for (const double scale : {1.0, 1024.0, 1048576.0}) {
                const double value = (static_cast<double>(k) + 0.5) * scale / 8;
                QCOMPARE(written(value, decimals), throughToChars(value, decimals));
                QCOMPARE(written(value * unit, decimals), throughToChars(value * unit, decimals));
            }
        }
    }
}

void TestFixedNumber::anyValueAsToCharsWritesIt() {
    std::mt19937_64 random(25);
    std::uniform_real_distribution<double> exponent(-12, 17);
    for (int i = 0; i < 400000; ++i) {
        const double magnitude = std::pow(10.0, exponent(random));
        const double value = (random() & 1 ? -1 : 1) * magnitude;
        const int decimals = static_cast<int>(random() % 4);
        QCOMPARE(written(value, decimals), throughToChars(value, decimals));
    }
    // Every bit pattern is a double: those of no particular size too.
    for (int i = 0; i < 100000; ++i) {
        const double value = std::bit_cast<double>(random());
        QCOMPARE(written(value, 3), throughToChars(value, 3));
    }
}

QTEST_APPLESS_MAIN(TestFixedNumber)
#include "tst_fixed_number.moc"
