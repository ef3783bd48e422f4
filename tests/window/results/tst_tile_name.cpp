// A copy's name over a tile's two lines: the first line ends after a word or at the stem,
// never inside a word, and what does not fit is cut in the middle on the second line.

#include "window/results/TileName.h"

#include <QFontMetricsF>
#include <QTest>

using namespace quillmote;

// Checks tileNameLines(), which returns a name as one string with a newline where the tile's first
// line ends. The table in lines_data() pins single break rules, the second test takes a name too
// long for both lines, and the last one sweeps tile widths and checks rules that hold at each. All
// three measure with the font from tileFont() and pass that same font on, because a width taken in
// one font says nothing about the fit in another.
class TileName : public QObject {
    Q_OBJECT

    static QFont tileFont() {
        QFont font;
        font.setPixelSize(13);
        return font;
    }

private slots:
    void lines_data() {
        QTest::addColumn<QString>("name");
        // The tile is as wide as this text, and half a point wider.
        QTest::addColumn<QString>("widthOf");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("fits on one line")
            << QStringLiteral("report-small.pdf") << QStringLiteral("report-small.pdf")
            << QStringList{QStringLiteral("report-small.pdf")};
        // The tile has room for the hyphen before "small" too, but the line ends in front of it,
        // so the whole "-small.pdf" stays together below.
        QTest::newRow("at the stem") << QStringLiteral("Quarterly-report-2026-small.pdf")
                                     << QStringLiteral("Quarterly-report-2026-sm")
                                     << QStringList{QStringLiteral("Quarterly-report-2026"),
                                                    QStringLiteral("-small.pdf")};
        // Only "20" of the year fits, so the break goes back to the hyphen before it and 2026
        // moves down whole.
        QTest::newRow("after a hyphen, not inside a word")
            << QStringLiteral("Quarterly-report-2026-small.pdf") << QStringLiteral("Quarterly-report-20")
            << QStringList{QStringLiteral("Quarterly-report-"), QStringLiteral("2026-small.pdf")};
        // "-small." would still fit on the first line, yet the break falls before the suffix and
        // "pdf" is not left alone.
        QTest::newRow("never at the extension's dot")
            << QStringLiteral("imagemagick-images-small.pdf") << QStringLiteral("imagemagick-images-small.")
            << QStringList{QStringLiteral("imagemagick-images"), QStringLiteral("-small.pdf")};
        // The space at the break is dropped, so the two lines joined are one character shorter
        // than the name.
        QTest::newRow("at a space, which no line keeps")
            << QStringLiteral("Holiday photos from Lisbon-small.pdf")
            << QStringLiteral("Holiday photos from Li")
            << QStringList{QStringLiteral("Holiday photos from"), QStringLiteral("Lisbon-small.pdf")};
        QTest::newRow("after an underscore")
            << QStringLiteral("scan_0042_contract.pdf") << QStringLiteral("scan_0042_contr")
            << QStringList{QStringLiteral("scan_0042_"), QStringLiteral("contract.pdf")};
        QTest::newRow("one long word: at its end")
            << QStringLiteral("Verylongwordwithoutbreaks-small.pdf")
            << QStringLiteral("Verylongwordwithoutbreaks")
            << QStringList{QStringLiteral("Verylongwordwithoutbreaks"), QStringLiteral("-small.pdf")};
        QTest::newRow("no -small: at the extension")
            << QStringLiteral("Verylongwordwithoutbreaks.pdf") << QStringLiteral("Verylongwordwithoutbreaks")
            << QStringList{QStringLiteral("Verylongwordwithoutbreaks"), QStringLiteral(".pdf")};
    }

    void lines() {
        QFETCH(QString, name);
        QFETCH(QString, widthOf);
        QFETCH(QStringList, lines);
        const QFont font = tileFont();
        // The half pixel leaves room for rounding, so the text that sets the width fits in it.
        const qreal width = QFontMetricsF(font).horizontalAdvance(widthOf) + 0.5;
        QCOMPARE(tileNameLines(name, font, width).split(u'\n'), lines);
    }

    // A name longer than two lines keeps its start whole up to a word and its end with the
    // extension on the second line, cut in the middle.
    void tooLongForTwoLinesIsCutInTheSecond() {
        const QFont font = tileFont();
        const QFontMetricsF metrics(font);
        const QString name = QStringLiteral("Quarterly-report-with-a-very-long-name-2026-final-small.pdf");
        // The hyphen after "a" is not in the measured text, so the first line goes back to "with-"
        // and the second starts with "a-".
        const qreal width = metrics.horizontalAdvance(QStringLiteral("Quarterly-report-with-a")) + 0.5;
        const QStringList lines = tileNameLines(name, font, width).split(u'\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), QStringLiteral("Quarterly-report-with-"));
        QVERIFY(lines.at(1).contains(QChar(0x2026)));
        QVERIFY(lines.at(1).startsWith(QStringLiteral("a-")));
        QVERIFY(lines.at(1).endsWith(QStringLiteral("-small.pdf")));
        QVERIFY(metrics.horizontalAdvance(lines.at(1)) <= width);
    }

    // Whatever the width, every line fits and the first never ends inside a word.
    void neverBreaksInsideAWord() {
        const QFont font = tileFont();
        const QFontMetricsF metrics(font);
        const QString name = QStringLiteral("Annual budget-review_draft.final-small.pdf");
        for (qreal width = 60; width <= 320; width += 7) {
            const QStringList lines = tileNameLines(name, font, width).split(u'\n');
            QVERIFY(lines.size() <= 2);
            for (const QString& line : lines) {
                QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
            }
            // A single line has no break to check, and a first line that was cut itself is no
            // plain prefix of the name.
            if (lines.size() == 2 && !lines.at(0).contains(QChar(0x2026))) {
                const qsizetype end = lines.at(0).size();
                // This comes before the indexing below, because only for a prefix is the line's
                // length also the place of the break in the name.
                QVERIFY2(name.startsWith(lines.at(0)), qPrintable(lines.at(0)));
                const QChar last = name.at(end - 1);
                const QChar next = name.at(end);
                // "Annual" passes because a space follows; "Annual bud" would fail, with "d"
                // before the break and "g" after it.
                QVERIFY2(
                    last == u'-' || last == u'_' || last == u'.' || next.isSpace() ||
                        name.mid(end).startsWith(QStringLiteral("-small")),
                    qPrintable(
                        QStringLiteral("breaks inside a word at width %1: %2").arg(width).arg(lines.at(0))));
            }
        }
    }
};

QTEST_MAIN(TileName)
#include "tst_tile_name.moc"
