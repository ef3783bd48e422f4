// File names cut in the middle to fit a tile's lines, keeping their start and extension.

#include "window/MiddleElision.h"

#include <QTest>

using namespace quillmote;

// Checks middleElided() with the help of wrappedLineCount(): a long name is cut to exactly the
// lines allowed, around one ellipsis and with no more removed than needed, and a name that fits
// comes back unchanged.
class MiddleElision : public QObject {
    Q_OBJECT

private slots:
    void middleElisionKeepsStartAndExtension() {
        QFont font;
        font.setPixelSize(13);
        const QString name =
            QStringLiteral("Quarterly-report-with-a-very-long-name-2026-final-final-small.pdf");
        const qreal width = 120;
        // Without this the name might fit uncut, and the checks below would have no ellipsis to
        // split at.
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
        // With halves of 10 and 12 characters, kept is 22, and this takes 11 from the start and
        // the same 12 from the end.
        const QString longer =
            name.left(halves.at(0).size() + 1) + QChar(0x2026) + name.right(kept - halves.at(0).size());
        QVERIFY(wrappedLineCount(longer, font, width) > 2);
    }

    void shortNamesStayWhole() {
        QFont font;
        font.setPixelSize(13);
        QCOMPARE(middleElided(QStringLiteral("a-small.pdf"), font, 150, 2), QStringLiteral("a-small.pdf"));
    }
};

QTEST_MAIN(MiddleElision)
#include "tst_middle_elision.moc"
