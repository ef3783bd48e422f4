// The texts of the batch status, the tiles and the save-failure alert, exactly as shown.

#include "texts/BatchStatusTexts.h"
#include "texts/ByteCount.h"
#include "texts/ProblemTexts.h"
#include "texts/SaveFailureTexts.h"
#include "texts/SizesTexts.h"

#include <QTest>

using namespace quillmote;

// Needed for the types to serve as columns in the data tables below, the optional among them.
Q_DECLARE_METATYPE(quillmote::Problem)
Q_DECLARE_METATYPE(quillmote::Phase)
Q_DECLARE_METATYPE(std::optional<quillmote::MixedPages>)

class Wording : public QObject {
    Q_OBJECT

private slots:
    void byteCount_data() {
        // A value streamed into a row must have exactly the column's type, hence the qint64()
        // around each number. Plain string literals are fine, as QTest turns them into QString.
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero in words") << qint64(0) << "Zero KB";
        QTest::newRow("one byte") << qint64(1) << "1 byte";
        QTest::newRow("bytes") << qint64(999) << "999 bytes";
        QTest::newRow("decimal kilobyte") << qint64(1000) << "1 KB";
        // 1024 / 1000 is 1.024, which rounds to 1 KB; the row guards the step of 1000 between
        // units.
        QTest::newRow("not binary") << qint64(1024) << "1 KB";
        QTest::newRow("kilobytes whole") << qint64(300'000) << "300 KB";
        // Kilobytes have no decimals, so 1.5 becomes 2.
        QTest::newRow("kilobytes rounded") << qint64(1'500) << "2 KB";
        // The unit is settled after rounding: 999.6 KB would round to 1000 KB, which must appear
        // as 1 MB instead.
        QTest::newRow("rounds up into megabytes") << qint64(999'600) << "1 MB";
        QTest::newRow("megabytes one decimal") << qint64(1'500'000) << "1.5 MB";
        QTest::newRow("trailing zero dropped") << qint64(2'000'000) << "2 MB";
        // 2.149999 is cut to one decimal by rounding once. Rounding to 2.15 first and then again
        // would give 2.2.
        QTest::newRow("megabytes rounded") << qint64(2'149'999) << "2.1 MB";
        QTest::newRow("gigabytes two decimals") << qint64(1'234'567'890) << "1.23 GB";
        QTest::newRow("terabytes") << qint64(5'000'000'000'000) << "5 TB";
    }
    void byteCount() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(texts::byteCount(bytes), text);
    }

    void sizes() {
        // The original's size comes first, the copy's second. The summary keeps that order, while
        // the spoken form names the copy first.
        const Sizes sizes{1'500'000, 300'000};
        QCOMPARE(texts::sizesSummary(sizes), QString::fromUtf8("1.5 MB \u2192 300 KB"));
        QCOMPARE(texts::spokenSizes(sizes), QStringLiteral("300 KB, original 1.5 MB"));
        QCOMPARE(texts::sizesSummary({0, 0}), QString::fromUtf8("Zero KB \u2192 Zero KB"));
    }

    void problemTexts_data() {
        QTest::addColumn<Problem>("problem");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("advice");
        QTest::addColumn<QString>("spoken");
        // The one row whose spoken text differs from its advice; the other five expect the same
        // words in both columns.
        QTest::newRow("originalSmaller")
            << Problem::originalSmaller({2'000'000, 2'100'000}) << "Original is smaller"
            << QString::fromUtf8("2 MB \u2192 2.1 MB \u00b7 Copy discarded")
            << "Copy discarded. 2.1 MB, original 2 MB";
        QTest::newRow("locked") << Problem::locked() << "Password required"
                                << "Choose an unlocked copy"
                                << "Choose an unlocked copy";
        QTest::newRow("notPDF") << Problem::notPDF() << "Not a PDF"
                                << "Select a PDF document"
                                << "Select a PDF document";
        QTest::newRow("unreadable") << Problem::unreadable() << "Cannot read PDF"
                                    << "Select a valid copy"
                                    << "Select a valid copy";
        QTest::newRow("pageTooLarge") << Problem::pageTooLarge() << "Page too large"
                                      << "Use a lower resolution or another PDF"
                                      << "Use a lower resolution or another PDF";
        QTest::newRow("diskFull") << Problem::diskFull() << "Disk full"
                                  << "Free up space to continue"
                                  << "Free up space to continue";
    }
    void problemTexts() {
        QFETCH(Problem, problem);
        QFETCH(QString, title);
        QFETCH(QString, advice);
        QFETCH(QString, spoken);
        QCOMPARE(texts::problemTitle(problem), title);
        QCOMPARE(texts::problemAdvice(problem), advice);
        QCOMPARE(texts::spokenAdvice(problem), spoken);
        // The announcement is put together from the title, the file's name and the spoken advice,
        // not the advice on screen, so the row for originalSmaller would fail if the two were
        // mixed up.
        QCOMPARE(texts::problemAnnouncement(problem, QStringLiteral("a.pdf")), title + ", a.pdf. " + spoken);
    }

    // Only a copy no smaller than its source points at the switch that could have helped,
    // and only while that switch was off.
    void problemHint_data() {
        QTest::addColumn<Problem>("problem");
        QTest::addColumn<bool>("mixedPages");
        QTest::addColumn<QString>("hint");
        const QString hint =
            QString::fromUtf8("\u201cPictures only where smaller\u201d in Settings keeps such pages.");
        QTest::newRow("original smaller") << Problem::originalSmaller({1, 2}) << false << hint;
        // The same problem as in the row above; only the switch differs, and with it already on
        // there is nothing left to suggest.
        QTest::newRow("original smaller, mixed") << Problem::originalSmaller({1, 2}) << true << QString();
        QTest::newRow("page too large") << Problem::pageTooLarge() << false << QString();
        QTest::newRow("locked") << Problem::locked() << false << QString();
    }
    void problemHint() {
        QFETCH(Problem, problem);
        QFETCH(bool, mixedPages);
        QFETCH(QString, hint);
        QCOMPARE(texts::problemHint(problem, mixedPages), hint);
    }

    // A mixed copy says what became of its pages; a copy of pictures says nothing more.
    void mixedPagesSummary_data() {
        QTest::addColumn<std::optional<MixedPages>>("mixed");
        QTest::addColumn<QString>("summary");
        // Spelled out as an empty optional because std::nullopt has a type of its own and would
        // not match the column.
        QTest::newRow("pictures") << std::optional<MixedPages>() << QString();
        // The members are the pages turned into pictures, the pages in all, and whether images on
        // kept pages were made smaller. Here 12 of 1170 gives a count with a thousands separator,
        // and the flag adds no words.
        QTest::newRow("some") << std::optional(MixedPages{12, 1170, true}) << "12 of 1,170 pages as pictures";
        // When both counts are equal the sentence drops the numbers.
        QTest::newRow("all") << std::optional(MixedPages{3, 3, false}) << "Every page as a picture";
        // With no page turned into a picture, the flag alone chooses between this text and the one
        // in the next row.
        QTest::newRow("none, images smaller")
            << std::optional(MixedPages{0, 3, true}) << "Pages kept, their images made smaller";
        QTest::newRow("none") << std::optional(MixedPages{0, 3, false}) << "No page changed, only rewritten";
    }
    void mixedPagesSummary() {
        QFETCH(std::optional<MixedPages>, mixed);
        QFETCH(QString, summary);
        QCOMPARE(texts::mixedPagesSummary(mixed), summary);
    }

    void lockedAnnouncement() {
        // Spells the whole sentence out, where problemTexts() builds its expectation from parts,
        // so the punctuation can be read here as a user gets it.
        QCOMPARE(texts::problemAnnouncement(Problem::locked(), QStringLiteral("a.pdf")),
                 QStringLiteral("Password required, a.pdf. Choose an unlocked copy"));
    }

    void progress_data() {
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<double>("fraction");  // negative: indeterminate
        // While checking there is no page count yet: the text is a single space, not an empty
        // string, and there is no fraction.
        QTest::newRow("checking") << Phase::checking() << "Checking c.pdf"
                                  << " " << -1.0;
        // Nothing done yet is still a known fraction, 0.0, and must not be confused with the
        // indeterminate -1.0.
        QTest::newRow("first pages") << Phase::compressing(0, 7) << "Compressing c.pdf"
                                     << "0 / 7 pages" << 0.0;
        QTest::newRow("part way") << Phase::compressing(4, 10) << "Compressing c.pdf"
                                  << "4 / 10 pages" << 0.4;
        QTest::newRow("all pages") << Phase::compressing(10, 10) << "Compressing c.pdf"
                                   << "10 / 10 pages" << 1.0;
        // Same counts as the row "part way", yet neither 4 / 10 nor 0.4 may appear: while the size
        // is being found, the pages done say nothing about how much is left.
        QTest::newRow("finding the size") << Phase::compressing(4, 10, true) << "Compressing c.pdf"
                                          << QString::fromUtf8("Finding the size\u2026") << -1.0;
    }
    void progress() {
        QFETCH(Phase, phase);
        QFETCH(QString, label);
        QFETCH(QString, pages);
        QFETCH(double, fraction);
        QCOMPARE(texts::progressLabel(phase, QStringLiteral("c.pdf")), label);
        QCOMPARE(texts::pagesText(phase), pages);
        // An empty optional means indeterminate. It is turned into -1.0, which no real fraction
        // can be, so that one double column covers both cases.
        QCOMPARE(texts::progressFraction(phase).value_or(-1.0), fraction);
    }

    void fileNumberCountsFromOne() {
        QCOMPARE(texts::fileNumber(2, 5), QStringLiteral("File 3 of 5"));
        QCOMPARE(texts::fileNumber(0, 1), QStringLiteral("File 1 of 1"));
    }

    void currentFileIsTheNameAtIndex() {
        const QList<QUrl> files{QUrl::fromLocalFile("/in/a.pdf"), QUrl::fromLocalFile("/in/b c.pdf")};
        // The name comes out of the URL decoded, with a plain space rather than %20.
        QCOMPARE(texts::currentFileName(files, 1), QStringLiteral("b c.pdf"));
        // With two files, index 2 is one past the end, and the result is an empty name rather than
        // an access out of range.
        QCOMPARE(texts::currentFileName(files, 2), QString());
    }

    void saveFailure() {
        // The apostrophe and quotation marks are the typographic characters, so a text with
        // straight ones fails the comparison.
        QCOMPARE(texts::saveFailureTitle(), QString::fromUtf8("Couldn\u2019t Save PDF"));
        QCOMPARE(texts::saveFailureMessage({QStringLiteral("report.pdf"), QStringLiteral("Downloads")}),
                 QString::fromUtf8("\u201creport.pdf\u201d couldn\u2019t be saved to \u201cDownloads\u201d. "
                                   "Choose another folder in Settings, then try again."));
    }
};

QTEST_GUILESS_MAIN(Wording)
#include "tst_wording.moc"
