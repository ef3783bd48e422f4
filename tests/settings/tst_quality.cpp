// The preset table and the rules that read the selected preset, the custom pair and what a
// batch is made with from the preferences, with every kind of stored value a user's file may
// hold.

#include "settings/BatchSettings.h"
#include "settings/Quality.h"
#include "tests/support/TestHome.h"

#include <QTest>

using quillmote::BatchSettings;
using quillmote::Quality;

// Makes BatchSettings usable as a test data column: storedBatchSettings_data() adds a column of
// this type and QFETCH reads it back through Qt's meta-type system. The macro has to stay at
// global scope and name the type in full.
Q_DECLARE_METATYPE(quillmote::BatchSettings)

class QualityTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHome> home_;

private slots:
    // Qt Test calls init() before every test function and again before every data row, so nothing
    // one row stores can reach the next. In the assignment the new TestHome is built first and the
    // previous one destroyed after it.
    void init() { home_ = std::make_unique<TestHome>(); }

    void presetTable_data() {
        QTest::addColumn<int>("raw");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("jpegQuality");
        QTest::newRow("lowSize") << 0 << "Low Size" << 96.0 << 0.55;
        QTest::newRow("balanced") << 1 << "Balanced" << 144.0 << 0.75;
        QTest::newRow("high") << 2 << "High Quality" << 200.0 << 0.88;
        // Three presets have fixed pairs, but Custom reads its pair from the preferences. This row
        // holds only because init() leaves the store empty, so that Custom falls back to the same
        // 144 and 0.75 as Balanced.
        QTest::newRow("custom, nothing stored") << 3 << "Custom" << 144.0 << 0.75;
    }
    void presetTable() {
        QFETCH(int, raw);
        QFETCH(QString, name);
        QFETCH(double, dpi);
        QFETCH(double, jpegQuality);
        const auto quality = Quality::fromRawValue(raw);
        // QVERIFY returns from the function when it fails, so the lines below never dereference an
        // empty optional.
        QVERIFY(quality);
        QCOMPARE(quality->rawValue(), raw);
        QCOMPARE(quality->name(), name);
        QCOMPARE(quality->settings(), (Quality::Settings{dpi, jpegQuality}));
        // Ties the order of allCases() to the raw values: the preset with raw value 2 must stand
        // at index 2. Reordering the list, or putting a preset in the middle, breaks this.
        QCOMPARE(Quality::allCases().at(raw), *quality);
    }

    void fromRawValueRefusesOthers() {
        // -1 and 4 lie just outside the valid 0 to 3. 1LL << 40 has only zeros in its low 32 bits,
        // so code that narrowed the value to int before checking its range would take it for 0,
        // Low Size.
        for (const long long raw : {-1LL, 4LL, 7LL, 1LL << 40}) {
            QVERIFY2(!Quality::fromRawValue(raw), qPrintable(QString::number(raw)));
        }
    }

    void current_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty store") << QByteArray() << 1;
        QTest::newRow("0") << QByteArray(R"({"quality": 0})") << 0;
        QTest::newRow("1") << QByteArray(R"({"quality": 1})") << 1;
        QTest::newRow("2") << QByteArray(R"({"quality": 2})") << 2;
        QTest::newRow("3") << QByteArray(R"({"quality": 3})") << 3;
        // JSON has one number type, so what counts is the value and not how it is written: 2.0 is
        // the preset 2, while 2.5 in the next row is neither truncated to 2 nor rounded to 3 but
        // read as Balanced.
        QTest::newRow("2.0 converts exactly") << QByteArray(R"({"quality": 2.0})") << 2;
        QTest::newRow("2.5 is no integer") << QByteArray(R"({"quality": 2.5})") << 1;
        QTest::newRow("4") << QByteArray(R"({"quality": 4})") << 1;
        QTest::newRow("7") << QByteArray(R"({"quality": 7})") << 1;
        QTest::newRow("-1") << QByteArray(R"({"quality": -1})") << 1;
        QTest::newRow("huge") << QByteArray(R"({"quality": 1e300})") << 1;
        // Text is not converted: "2" gives the fallback 1 and not 2. The array row below shows the
        // same for a number wrapped in a list.
        QTest::newRow("string 2") << QByteArray(R"({"quality": "2"})") << 1;
        QTest::newRow("true") << QByteArray(R"({"quality": true})") << 1;
        QTest::newRow("null") << QByteArray(R"({"quality": null})") << 1;
        QTest::newRow("array") << QByteArray(R"({"quality": [2]})") << 1;
        QTest::newRow("other keys only") << QByteArray(R"({"customDPI": 2})") << 1;
    }
    void current() {
        QFETCH(QByteArray, file);
        QFETCH(int, expected);
        // The row with empty bytes runs with no preferences file at all, which is a different case
        // from a file holding an empty object.
        if (!file.isEmpty()) {
            TestHome::writePreferences(file);
        }
        QCOMPARE(Quality::current().rawValue(), expected);
    }

    void custom_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<double>("jpegQuality");
        QTest::newRow("neither key") << QByteArray("{}") << 144.0 << 0.75;
        // The store holds JPEG quality as a percentage and settings() returns a fraction, so 95
        // becomes 0.95. The resolution passes through unscaled.
        QTest::newRow("95 percent") << QByteArray(R"({"customJPEG": 95})") << 144.0 << 0.95;
        QTest::newRow("30 percent") << QByteArray(R"({"customJPEG": 30})") << 144.0 << 0.30;
        QTest::newRow("62.5 percent") << QByteArray(R"({"customJPEG": 62.5})") << 144.0 << 0.625;
        QTest::newRow("72.6 dpi") << QByteArray(R"({"customDPI": 72.6})") << 72.6 << 0.75;
        QTest::newRow("both") << QByteArray(R"({"customDPI": 240, "customJPEG": 40})") << 240.0 << 0.40;
        // The two keys fall back separately: the text "200" sends the resolution to 144, while the
        // valid 50 beside it still gives 0.50.
        QTest::newRow("string dpi, jpeg kept")
            << QByteArray(R"({"customDPI": "200", "customJPEG": 50})") << 144.0 << 0.50;
        QTest::newRow("string jpeg, dpi kept")
            << QByteArray(R"({"customDPI": 100, "customJPEG": "50"})") << 100.0 << 0.75;
        QTest::newRow("bool and object")
            << QByteArray(R"({"customDPI": true, "customJPEG": {"v": 50}})") << 144.0 << 0.75;
        QTest::newRow("null") << QByteArray(R"({"customDPI": null, "customJPEG": null})") << 144.0 << 0.75;
        // A hand-edited file is kept to what the settings window could have stored.
        QTest::newRow("below") << QByteArray(R"({"customDPI": 71.9, "customJPEG": 29})") << 72.0 << 0.30;
        // A number past an end is moved to that end and not replaced by the default: 1000 becomes
        // 240, and 150 becomes 95 percent, which is 0.95.
        QTest::newRow("above") << QByteArray(R"({"customDPI": 1000, "customJPEG": 150})") << 240.0 << 0.95;
        QTest::newRow("negative") << QByteArray(R"({"customDPI": -144, "customJPEG": -75})") << 72.0 << 0.30;
        QTest::newRow("zero") << QByteArray(R"({"customDPI": 0, "customJPEG": 0})") << 72.0 << 0.30;
        QTest::newRow("huge") << QByteArray(R"({"customDPI": 1e300, "customJPEG": 1e300})") << 240.0 << 0.95;
        QTest::newRow("below dpi, missing jpeg") << QByteArray(R"({"customDPI": 1})") << 72.0 << 0.75;
        // The type is decided before the range. As a number 1000 would give 240, but as text it
        // counts as no value and gives the default 144.
        QTest::newRow("string dpi, above jpeg")
            << QByteArray(R"({"customDPI": "1000", "customJPEG": 96})") << 144.0 << 0.95;
    }
    void custom() {
        QFETCH(QByteArray, file);
        QFETCH(double, dpi);
        QFETCH(double, jpegQuality);
        TestHome::writePreferences(file);
        // The preset is built directly, so the pair is read without a "quality" key in the file.
        const auto settings = Quality(Quality::custom).settings();
        // QCOMPARE compares doubles with a small relative tolerance, so a percentage divided by
        // 100 need not match the literal bit for bit.
        QCOMPARE(settings.dpi, dpi);
        QCOMPARE(settings.jpegQuality, jpegQuality);
    }

    // Fixed presets never look at the custom keys.
    void fixedPresetsIgnoreCustomKeys() {
        // Both values are out of range and far from either preset, so a leak would show even after
        // clamping, as 240 and 0.30.
        TestHome::writePreferences(R"({"customDPI": 300, "customJPEG": 20})");
        QCOMPARE(Quality(Quality::balanced).settings(), (Quality::Settings{144, 0.75}));
        QCOMPARE(Quality(Quality::high).settings(), (Quality::Settings{200, 0.88}));
    }

    // Each call goes back to the store: a change made between two calls is seen by the second.
    void readsOnEveryCall() {
        QCOMPARE(Quality::current(), Quality(Quality::balanced));
        TestHome::writePreferences(R"({"quality": 3, "customDPI": 100})");
        QCOMPARE(Quality::current(), Quality(Quality::custom));
        QCOMPARE(Quality(Quality::custom).settings().dpi, 100.0);
        TestHome::writePreferences(R"({"quality": 0, "customDPI": 120})");
        QCOMPARE(Quality::current(), Quality(Quality::lowSize));
        // The custom pair follows the store even while another preset is selected: "quality" is 0
        // here, yet Custom reads the new 120.
        QCOMPARE(Quality(Quality::custom).settings().dpi, 120.0);
    }

    // What a batch started now is made with: the stored preset at its pair, the switches, and
    // with "Fit under" chosen its size, when the store holds one the window could have stored.
    void storedBatchSettings_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<BatchSettings>("expected");
        // The expected values are aggregates in the order preset, resolution and JPEG pair,
        // keepText, mixedPages, targetSize. Members left out at the end take their defaults, so
        // adding or reordering members of BatchSettings affects every row.
        QTest::newRow("nothing stored")
            << QByteArray("{}") << BatchSettings{Quality::balanced, {144, 0.75}, false};
        QTest::newRow("high, text kept") << QByteArray(R"({"quality": 2, "customDPI": 90, "keepText": true})")
                                         << BatchSettings{Quality::high, {200, 0.88}, true};
        QTest::newRow("custom, kept to its range")
            << QByteArray(R"({"quality": 3, "customDPI": 300, "customJPEG": 50, "keepText": false})")
            << BatchSettings{Quality::custom, {240, 0.5}, false};
        QTest::newRow("switch not a boolean") << QByteArray(R"({"quality": 0, "keepText": "yes"})")
                                              << BatchSettings{Quality::lowSize, {96, 0.55}, false};
        QTest::newRow("pictures only where smaller")
            << QByteArray(R"({"mixedPages": true, "keepText": true})")
            << BatchSettings{Quality::balanced, {144, 0.75}, true, true};
        QTest::newRow("mixed pages not a boolean")
            << QByteArray(R"({"mixedPages": 1})")
            << BatchSettings{Quality::balanced, {144, 0.75}, false, false};
        QTest::newRow("fit under 5 MB")
            << QByteArray(R"({"quality": 2, "fitUnder": true, "targetSize": 5000000})")
            << BatchSettings{Quality::high, {200, 0.88}, false, false, 5'000'000};
        QTest::newRow("a size, fit under not chosen")
            << QByteArray(R"({"fitUnder": false, "targetSize": 5000000})")
            << BatchSettings{Quality::balanced, {144, 0.75}, false, false, {}};
        QTest::newRow("fit under without a size")
            << QByteArray(R"({"fitUnder": true})")
            << BatchSettings{Quality::balanced, {144, 0.75}, false, false, {}};
        // A size that cannot be used is dropped, not moved to a limit as the custom pair is: 9999
        // leaves targetSize empty. The next rows do the same for a fractional number and for text,
        // since the key holds a whole number of bytes.
        QTest::newRow("fit under a size too small")
            << QByteArray(R"({"fitUnder": true, "targetSize": 9999})")
            << BatchSettings{Quality::balanced, {144, 0.75}, false, false, {}};
        QTest::newRow("fit under a fraction of a byte")
            << QByteArray(R"({"fitUnder": true, "targetSize": 5000000.5})")
            << BatchSettings{Quality::balanced, {144, 0.75}, false, false, {}};
        QTest::newRow("fit under a size as text")
            << QByteArray(R"({"fitUnder": true, "targetSize": "5 MB"})")
            << BatchSettings{Quality::balanced, {144, 0.75}, false, false, {}};
    }
    void storedBatchSettings() {
        QFETCH(QByteArray, file);
        QFETCH(BatchSettings, expected);
        TestHome::writePreferences(file);
        QCOMPARE(BatchSettings::stored(), expected);
        // of() takes the preset and the two switches but no size, so the size is cleared before
        // the second comparison. The file must still be in place then, because the custom row
        // expects of() to return 240 and 0.5, which come from the store.
        expected.targetSize.reset();
        QCOMPARE(BatchSettings::of(expected.quality, expected.keepText, expected.mixedPages), expected);
    }

    // An out-of-range value is read as balanced but left in the store as it is.
    void outOfRangeIsNotCorrected() {
        TestHome::writePreferences(R"({"quality": 7})");
        // The contents are kept as they were and compared whole, so rewriting the file with the
        // same meaning but another layout would fail too.
        const auto before = TestHome::preferences();
        QCOMPARE(Quality::current(), Quality(Quality::balanced));
        QCOMPARE(TestHome::preferences(), before);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file has to be
// included after the class, because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(QualityTest)
#include "tst_quality.moc"
