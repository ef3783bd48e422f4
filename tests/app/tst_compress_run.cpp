// quillmote-compress's parts in this process: which of --preset and --target-size counts, the
// live progress line, and the line a copy fitted under a size prints, from a batch over the
// scripted engine.

#include "app/compress/CommandLine.h"
#include "app/compress/CompressRun.h"
#include "tests/support/StatusBatch.h"

#include <QLocale>
#include <QTest>

using quillmote::Quality;
using namespace quillmote::compress;

Q_DECLARE_METATYPE(quillmote::Phase)

class CompressRunTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // The last of the two given counts, as of the other pairs of options.
    void presetOrSize_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<std::optional<Quality>>("preset");
        QTest::addColumn<std::optional<std::int64_t>>("targetSize");
        const std::optional<Quality> stored;
        const std::optional<std::int64_t> none;
        QTest::newRow("neither") << QStringList{"a.pdf"} << stored << none;
        QTest::newRow("a size") << QStringList{"--target-size", "5MB", "a.pdf"} << stored
                                << std::optional<std::int64_t>(5'000'000);
        QTest::newRow("a size with =") << QStringList{"--target-size=2.5 MiB", "a.pdf"} << stored
                                       << std::optional<std::int64_t>(2'621'440);
        QTest::newRow("the size after the preset")
            << QStringList{"--preset", "high", "--target-size", "800KB", "a.pdf"} << stored
            << std::optional<std::int64_t>(800'000);
        QTest::newRow("the preset after the size")
            << QStringList{"--target-size", "800KB", "--preset", "high", "a.pdf"}
            << std::optional<Quality>(Quality::high) << none;
    }
    void presetOrSize() {
        QFETCH(QStringList, arguments);
        QFETCH(std::optional<Quality>, preset);
        QFETCH(std::optional<std::int64_t>, targetSize);
        QList<QByteArray> raw;
        for (const QString& argument : arguments)
            raw.append(argument.toUtf8());
        const ParsedCommandLine parsed = parseCommandLine(raw);
        const auto* options = std::get_if<Options>(&parsed);
        QVERIFY(options);
        QCOMPARE(options->preset, preset);
        QCOMPARE(options->targetSize, targetSize);
    }

    // Where numbers are written with a decimal comma, a size is too; a point is read everywhere.
    void decimalCommaWhereTheLocaleWritesOne() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        for (const QByteArray size : {"2,5MB", "2.5MB"}) {
            const ParsedCommandLine parsed = parseCommandLine({"--target-size", size, "a.pdf"});
            const auto* options = std::get_if<Options>(&parsed);
            QVERIFY2(options, size.constData());
            QCOMPARE(options->targetSize, std::optional<std::int64_t>(2'500'000));
        }
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(std::holds_alternative<UsageError>(parseCommandLine({"--target-size", "2,5MB", "a.pdf"})));
    }

    // The live line on a terminal: a copy fitted under a size finds the size before its pages.
    void progressLines_data() {
        QTest::addColumn<quillmote::Phase>("phase");
        QTest::addColumn<QString>("line");
        using quillmote::Phase;
        QTest::newRow("checking") << Phase::checking() << "report.pdf: checking";
        QTest::newRow("pages") << Phase::compressing(3, 10) << "report.pdf: 3 / 10 pages";
        QTest::newRow("finding the size")
            << Phase::compressing(3, 10, true) << QString::fromUtf8("report.pdf: Finding the size\u2026");
        QTest::newRow("at a problem") << Phase::problem(quillmote::Problem::locked()) << QString();
        QTest::newRow("finished") << Phase::finished() << QString();
    }
    void progressLines() {
        QFETCH(quillmote::Phase, phase);
        QFETCH(QString, line);
        QCOMPARE(CompressRun::progressLine(phase, QStringLiteral("report.pdf")), line);
    }

    // What the engine made the copy at, or that it could not fit and the size it reached.
    void fittedCopyLines() {
        StatusBatch b;
        auto settings = quillmote::BatchSettings::of(Quality::balanced);
        settings.targetSize = 2000;
        b.batch->start(b.sources({"fitted.pdf", "unfitted.pdf", "plain.pdf"}), settings);
        b.settle();
        QCOMPARE(b.engine.calls.front()->settings.targetSize, std::optional<std::int64_t>(2000));
        const auto& results = b.batch->results();
        QCOMPARE(results.size(), 3);
        const auto line = [&results](qsizetype i) { return QString::fromUtf8(copyLine(results[i])); };
        QVERIFY2(line(0).endsWith(QString::fromUtf8("  5 KB → 1 KB (Made at 110 dpi, quality 60%)")),
                 qPrintable(line(0)));
        QVERIFY2(line(1).endsWith(QString::fromUtf8(
                     "  5 KB → 1 KB (Could not fit under 500 B: the smallest readable copy is 1 KB)")),
                 qPrintable(line(1)));
        QVERIFY2(line(2).endsWith(QString::fromUtf8("/plain-small.pdf  5 KB → 1 KB")), qPrintable(line(2)));
    }
};

QTEST_GUILESS_MAIN(CompressRunTest)
#include "tst_compress_run.moc"
