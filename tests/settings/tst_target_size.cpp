// Sizes as users type them, in English and German, and the slips they make; each size shown
// back parses to the same bytes.

#include "settings/TargetSize.h"

#include <QTest>

using quillmote::ParsedTargetSize;
using quillmote::TargetSize;
using quillmote::TargetSizeError;
using Kind = quillmote::TargetSizeError::Kind;

// Lets the parse result travel through QVariant, which is how Qt Test keeps the cells of a data
// table; the macro has to stand outside every namespace.
Q_DECLARE_METATYPE(ParsedTargetSize)

namespace {

// Fixed locales keep the results independent of the machine's own: English writes 2.5 with a
// point, German writes 2,5 with a comma.
const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

// Returns the parse result type rather than the bare error, because a cell must have exactly the
// type its column was declared with.
ParsedTargetSize error(Kind kind, const QString& unit = {}) {
    return TargetSizeError{kind, unit};
}

}  // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table first, and its
// namesake then runs once per row.
class TargetSizeTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("inGerman");
        QTest::addColumn<ParsedTargetSize>("parsed");
        // The suffix keeps row names apart where one text is tried in both languages: "2,5 MB" is
        // 2,500,000 bytes in German but an error in English.
        const auto row = [](const char* text, bool inGerman, ParsedTargetSize parsed) {
            QTest::addRow("%s%s", text, inGerman ? " (German)" : "")
                << QString::fromUtf8(text) << inGerman << parsed;
        };
        using Bytes = std::int64_t;
        row("5MB", false, Bytes{5'000'000});
        row("5 MB", false, Bytes{5'000'000});
        row("  5 mb ", false, Bytes{5'000'000});
        row("800KB", false, Bytes{800'000});
        row("800 kB", false, Bytes{800'000});
        row("2.5M", false, Bytes{2'500'000});
        row("2.3 MB", false, Bytes{2'300'000});  // exact, not one byte fewer
        row(".5 MB", false, Bytes{500'000});
        row("2. MB", false, Bytes{2'000'000});
        row("1 GB", false, Bytes{1'000'000'000});
        row("1.5G", false, Bytes{1'500'000'000});
        row("1 TB", false, Bytes{1'000'000'000'000});
        // Units with an "i" count in steps of 1024, the others in steps of 1000, so 5 MiB is
        // 5,242,880 bytes and 5 MB is 5,000,000.
        row("5 MiB", false, Bytes{5 * 1024 * 1024});
        row("1.5 MiB", false, Bytes{1'572'864});
        row("800 KiB", false, Bytes{800 * 1024});
        row("1 GiB", false, Bytes{1024 * 1024 * 1024});
        row("15000", false, Bytes{15'000});
        row("15000 B", false, Bytes{15'000});
        row("15000 bytes", false, Bytes{15'000});
        row("15000 Byte", true, Bytes{15'000});
        row("1.0000001 MB", false, Bytes{1'000'000});  // a fraction of a byte is dropped
        row("005 MB", false, Bytes{5'000'000});
        row("2,5 MB", true, Bytes{2'500'000});
        row("2.5 MB", true, Bytes{2'500'000});  // a script's spelling, in every language
        row("", false, error(Kind::Empty));
        row("   ", false, error(Kind::Empty));
        row("MB", false, error(Kind::NotANumber));
        row("five MB", false, error(Kind::NotANumber));
        // A sign without digits is no number; Negative needs a number after the sign.
        row("-", false, error(Kind::NotANumber));
        // Points that group digits are refused even in German, where this would read as a million.
        row("1.000.000", true, error(Kind::NotANumber));
        row("2.5.1 MB", false, error(Kind::NotANumber));
        row("-5 MB", false, error(Kind::Negative));
        // The typographic minus sign, U+2212, counts like the hyphen.
        row("\u22125 MB", false, error(Kind::Negative));
        row("0", false, error(Kind::Zero));
        row("0.0 MB", false, error(Kind::Zero));
        // In English a comma is refused outright, even in "1,000 KB" where it could only be
        // grouping thousands.
        row("2,5 MB", false, error(Kind::CommaDecimal));
        row("1,000 KB", false, error(Kind::CommaDecimal));
        row("5 MBB", false, error(Kind::UnknownUnit, "MBB"));
        row("5 Mb/s", false, error(Kind::UnknownUnit, "Mb/s"));
        // There are no exponents: the number ends at 5 and the rest is taken as the unit.
        row("5e6", false, error(Kind::UnknownUnit, "e6"));
        row("5 PB", false, error(Kind::UnknownUnit, "PB"));
        row("9999", false, error(Kind::TooSmall));
        row("9.999 KB", false, error(Kind::TooSmall));
        // Less than one whole byte, yet not Zero: that error is kept for a typed value of exactly
        // nothing.
        row("0.1 B", false, error(Kind::TooSmall));
        row("10 KB", false, Bytes{TargetSize::minimum});
        // One byte over the limit, 1,000,000,000,001; exactly 1 TB is accepted above.
        row("1.000000000001 TB", false, error(Kind::TooLarge));
        row("5000 GB", false, error(Kind::TooLarge));
        row("1 TiB", false, error(Kind::TooLarge));
        // More digits than a 64-bit integer holds must still end as TooLarge, not wrap round to
        // some other size.
        row("99999999999999999999999999 MB", false, error(Kind::TooLarge));
        row("9999999999999 B", false, error(Kind::TooLarge));
        // Falls short of 1,073,741,824 by a tiny part of a byte, so dropping the fraction gives
        // one less. A double would round the number to 1 and miss this.
        row("0.999999999999999999999999 GiB", false, Bytes{1'073'741'823});
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(bool, inGerman);
        QFETCH(ParsedTargetSize, parsed);
        QCOMPARE(quillmote::parseTargetSize(text, inGerman ? german : english), parsed);
    }

    void shown_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("inGerman");
        QTest::newRow("5 MB") << qint64(5'000'000) << "5 MB"
                              << "5 MB";
        QTest::newRow("2.5 MB") << qint64(2'500'000) << "2.5 MB"
                                << "2,5 MB";
        QTest::newRow("800 KB") << qint64(800'000) << "800 KB"
                                << "800 KB";
        QTest::newRow("5 MiB") << qint64(5 * 1024 * 1024) << "5 MiB"
                               << "5 MiB";
        QTest::newRow("1.5 MiB") << qint64(1'572'864) << "1.5 MiB"
                                 << "1,5 MiB";
        QTest::newRow("1 TB") << qint64(1'000'000'000'000) << "1 TB"
                              << "1 TB";
        // Grouping the digits would break the way back: parsing refuses "1.234.567" in German and
        // commas in English.
        QTest::newRow("no group separator") << qint64(1'234'567) << "1234567 B"
                                            << "1234567 B";
        // "1234 KB" is one character shorter than "1.234 MB".
        QTest::newRow("shorter in the smaller unit") << qint64(1'234'000) << "1234 KB"
                                                     << "1234 KB";
    }
    // The fetched text named english hides the locale of that name, hence ::english.
    void shown() {
        QFETCH(qint64, bytes);
        QFETCH(QString, english);
        QFETCH(QString, inGerman);
        QCOMPARE(quillmote::targetSizeText(bytes, ::english), english);
        QCOMPARE(quillmote::targetSizeText(bytes, german), inGerman);
        // Each text is read back in the language it was written for, as "2,5 MB" would fail in
        // English.
        QCOMPARE(quillmote::parseTargetSize(english, ::english), ParsedTargetSize(std::int64_t{bytes}));
        QCOMPARE(quillmote::parseTargetSize(inGerman, german), ParsedTargetSize(std::int64_t{bytes}));
    }

    // Each slip says what is wrong and, where it helps, how to write it instead.
    void errorTexts_data() {
        QTest::addColumn<ParsedTargetSize>("parsed");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << error(Kind::Empty) << "Enter a size, such as 5 MB.";
        QTest::newRow("not a number")
            << error(Kind::NotANumber) << "Write a number and a unit, such as 5 MB.";
        QTest::newRow("negative") << error(Kind::Negative) << "A size cannot be negative.";
        QTest::newRow("zero") << error(Kind::Zero) << "A size must be more than zero.";
        QTest::newRow("comma") << error(Kind::CommaDecimal) << "Write decimals with a point, such as 2.5 MB.";
        QTest::newRow("unit") << error(Kind::UnknownUnit, "MBB")
                              << QString::fromUtf8("Unknown unit “MBB”; use KB, MB or GB.");
        QTest::newRow("too small") << error(Kind::TooSmall)
                                   << "Too small for a readable PDF: at least 10 KB.";
        QTest::newRow("too large") << error(Kind::TooLarge) << "Too large: at most 1 TB.";
    }
    // std::get throws if a row holds a size, so every row here must be built with error().
    void errorTexts() {
        QFETCH(ParsedTargetSize, parsed);
        QFETCH(QString, text);
        QCOMPARE(quillmote::targetSizeErrorText(std::get<TargetSizeError>(parsed), english), text);
    }
};

QTEST_GUILESS_MAIN(TargetSizeTest)
#include "tst_target_size.moc"
