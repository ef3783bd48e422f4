// The names of the copies: the stem, its cut at whole user-perceived characters, the 255-byte
// limit of a Linux file name, and the bytes of a name that is not valid UTF-8.

#include "batch/CopyName.h"

#include <QTest>

using namespace quillmote;

namespace {

// Names as the bytes of the file system.
QByteArray repeated(const QByteArray& unit, int count) {
    return unit.repeated(count);
}

const QByteArray cjk = QStringLiteral("\u6F22").toUtf8();        // 1 UTF-16 unit, 3 UTF-8 bytes
const QByteArray emoji = QStringLiteral("\U0001F600").toUtf8();  // 2 UTF-16 units, 4 UTF-8 bytes
const QByteArray family =
    QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467").toUtf8();  // one grapheme, 8 units
const QByteArray accented = QStringLiteral("e\u0301").toUtf8();             // one grapheme, 2 units
// Latin-1 bytes: no part of valid UTF-8 where they stand; each counts as one unit.
const QByteArray eAcute("\xe9");
const QByteArray eGrave("\xe8");

}  // namespace

class CopyNames : public QObject {
    Q_OBJECT

private slots:
    void stem_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("stem");
        QTest::newRow("pdf") << QByteArray("Report.pdf") << QByteArray("Report");
        QTest::newRow("upper-case extension") << QByteArray("scan.PDF") << QByteArray("scan");
        QTest::newRow("only the last extension")
            << QByteArray("Report.final.pdf") << QByteArray("Report.final");
        QTest::newRow("no extension") << QByteArray("notes") << QByteArray("notes");
        QTest::newRow("leading dot is no extension") << QByteArray(".hidden") << QByteArray(".hidden");
        QTest::newRow("300 ASCII cut to 230") << QByteArray(300, 'a') + ".pdf" << QByteArray(230, 'a');
        QTest::newRow("230 ASCII kept") << QByteArray(230, 'b') + ".pdf" << QByteArray(230, 'b');
        QTest::newRow("two units each cut to 115") << repeated(emoji, 200) + ".pdf" << repeated(emoji, 115);
        QTest::newRow("no half of a pair") << QByteArray(229, 'a') + emoji + ".pdf" << QByteArray(229, 'a');
        QTest::newRow("no half of a combined character")
            << QByteArray(229, 'a') + accented + "x.pdf" << QByteArray(229, 'a');
        QTest::newRow("whole joined emoji") << QByteArray(225, 'a') + family + ".pdf" << QByteArray(225, 'a');
        QTest::newRow("a byte not UTF-8 kept") << "caf" + eAcute + ".pdf"
                                               << "caf" + eAcute;
        QTest::newRow("another byte, another stem") << "caf" + eGrave + ".pdf"
                                                    << "caf" + eGrave;
        QTest::newRow("a cut-off sequence kept") << cjk.left(2) + ".pdf" << cjk.left(2);
        QTest::newRow("stray bytes cut to 230") << repeated(eAcute, 300) + ".pdf" << repeated(eAcute, 230);
    }
    void stem() {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, stem);
        QCOMPARE(CopyName::stem(source), stem);
    }

    void candidate_data() {
        QTest::addColumn<QByteArray>("stem");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("first") << QByteArray("Report") << qint64(1) << QByteArray("Report-small.pdf");
        QTest::newRow("second") << QByteArray("Report") << qint64(2) << QByteArray("Report-small (2).pdf");
        QTest::newRow("large n") << QByteArray("Report") << qint64(12345)
                                 << QByteArray("Report-small (12345).pdf");
        QTest::newRow("230 ASCII fits")
            << QByteArray(230, 'a') << qint64(2) << QByteArray(230, 'a') + "-small (2).pdf";
        // 85 CJK characters are 255 bytes: the name alone already fills the limit.
        QTest::newRow("85 CJK, first") << repeated(cjk, 85) << qint64(1) << repeated(cjk, 81) + "-small.pdf";
        QTest::newRow("85 CJK, second")
            << repeated(cjk, 85) << qint64(2) << repeated(cjk, 80) + "-small (2).pdf";
        QTest::newRow("85 CJK, tenth")
            << repeated(cjk, 85) << qint64(10) << repeated(cjk, 80) + "-small (10).pdf";
        QTest::newRow("four-byte characters")
            << repeated(emoji, 115) << qint64(1) << repeated(emoji, 61) + "-small.pdf";
        QTest::newRow("whole joined emoji")
            << repeated(family, 20) << qint64(1) << repeated(family, 13) + "-small.pdf";
        QTest::newRow("a byte not UTF-8 kept")
            << "caf" + eAcute << qint64(2) << "caf" + eAcute + "-small (2).pdf";
        // Each stray byte is one byte of the name, not the three of U+FFFD.
        QTest::newRow("stray bytes fill the name")
            << repeated(eAcute, 250) << qint64(1) << repeated(eAcute, 245) + "-small.pdf";
        QTest::newRow("stray bytes after CJK") << repeated(cjk, 81) + repeated(eAcute, 3) << qint64(1)
                                               << repeated(cjk, 81) + repeated(eAcute, 2) + "-small.pdf";
    }
    void candidate() {
        QFETCH(QByteArray, stem);
        QFETCH(qint64, n);
        QFETCH(QByteArray, name);
        const QByteArray made = CopyName::candidate(stem, n);
        QCOMPARE(made, name);
        QVERIFY(made.size() <= 255);
    }
};

QTEST_GUILESS_MAIN(CopyNames)
#include "tst_copy_name.moc"
