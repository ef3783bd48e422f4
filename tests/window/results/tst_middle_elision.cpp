// File names cut in the middle to fit a tile's lines, keeping their start and extension.

#include "window/results/MiddleElision.h"

#include <QTest>
#include <QTextBoundaryFinder>

using namespace quillmote;

// Checks middleElided against wrappedLineCount, which measures names and cuts with the same font
// and width. The tests take a cut apart at its ellipsis and compare both halves with the name, so
// they hold for whatever font the machine has and expect no fixed text for a cut.
class MiddleElision : public QObject {
    Q_OBJECT

private slots:
    void middleElisionKeepsStartAndExtension() {
        QFont font;
        font.setPixelSize(13);
        const QString name =
            QStringLiteral("Quarterly-report-with-a-very-long-name-2026-final-final-small.pdf");
        const qreal width = 120;
        // The name must need more than two lines to begin with, or nothing would be cut and the
        // checks below would have no ellipsis to split at.
        QVERIFY(wrappedLineCount(name, font, width) > 2);
        const QString cut = middleElided(name, font, width, 2);
        QCOMPARE(wrappedLineCount(cut, font, width), 2);
        QCOMPARE(cut.count(QChar(0x2026)), 1);
        const QStringList halves = cut.split(QChar(0x2026));
        QVERIFY(halves.at(0).size() >= 4);
        QVERIFY(name.startsWith(halves.at(0)));
        QVERIFY(halves.at(1).endsWith(QStringLiteral(".pdf")));
        QVERIFY(name.endsWith(halves.at(1)));
        // One more character on either side would no longer fit.
        const qsizetype kept = cut.size() - 1;
        // The end keeps its length and the start grows by one. With 10 characters before the
        // ellipsis and 14 after it, the cut is 25 long and kept is 24, so this builds 11 and 14.
        const QString longer =
            name.left(halves.at(0).size() + 1) + QChar(0x2026) + name.right(kept - halves.at(0).size());
        QVERIFY(wrappedLineCount(longer, font, width) > 2);
    }

    // Wherever the cut falls, it never splits what the reader sees as one character: the
    // names repeat one such grapheme so that every width cuts beside one.
    void cutsKeepGraphemesWhole_data() {
        QTest::addColumn<QString>("grapheme");

        QTest::newRow("emoji, a surrogate pair") << QStringLiteral("\U0001F600");
        QTest::newRow("flag, two regional indicators") << QStringLiteral("\U0001F1EB\U0001F1F7");
        QTest::newRow("emoji joined by a zero width joiner") << QStringLiteral("\U0001F469\u200D\U0001F4BB");
        QTest::newRow("letter and combining accent") << QStringLiteral("e\u0301");
    }

    void cutsKeepGraphemesWhole() {
        QFETCH(QString, grapheme);
        QFont font;
        font.setPixelSize(13);
        // The single letter in front shifts the graphemes by one. An emoji of two UTF-16 units
        // then has its boundaries at 1, 3, 5 and so on, and a cut at position 2 or 4 would split
        // one.
        const QString name = QStringLiteral("a") + grapheme.repeated(80) + QStringLiteral(".pdf");
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
        // Steps of 3 from 40 to 199 give 54 widths, so the cut falls at many different places in
        // the name.
        for (qreal width = 40; width <= 200; width += 3) {
            const QString cut = middleElided(name, font, width, 2);
            QCOMPARE(cut.count(QChar(0x2026)), 1);
            const QStringList halves = cut.split(QChar(0x2026));
            QVERIFY(name.startsWith(halves.at(0)));
            QVERIFY(name.endsWith(halves.at(1)));
            finder.setPosition(halves.at(0).size());
            QVERIFY2(finder.isAtBoundary(),
                     qPrintable(QStringLiteral("start ends inside a grapheme at width %1").arg(width)));
            // The second half is a tail of the name, so it begins at the name's length less its
            // own. Both positions count UTF-16 units, as the finder does.
            finder.setPosition(name.size() - halves.at(1).size());
            QVERIFY2(finder.isAtBoundary(),
                     qPrintable(QStringLiteral("end starts inside a grapheme at width %1").arg(width)));
        }
    }

    void shortNamesStayWhole() {
        QFont font;
        font.setPixelSize(13);
        // A name that fits comes back unchanged, without an ellipsis.
        QCOMPARE(middleElided(QStringLiteral("a-small.pdf"), font, 150, 2), QStringLiteral("a-small.pdf"));
    }
};

// Measuring text with a QFont needs a GUI application.
QTEST_MAIN(MiddleElision)
#include "tst_middle_elision.moc"
