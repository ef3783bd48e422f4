// The names of the copies: the stem, its cut at whole user-perceived characters, and the
// 255-byte limit of a Linux file name.

#include "batch/CopyName.h"

#include <QTest>

using namespace quillmote;

namespace {

// The unit is appended whole, so the count is in units of whatever is passed, not in UTF-16 units:
// repeated(emoji, 115) is 230 UTF-16 units long and repeated(family, 20) is 160.
QString repeated(const QString& unit, int count) {
    QString s;
    for (int i = 0; i < count; ++i)
        s += unit;
    return s;
}

const QString cjk = QStringLiteral("\u6F22");        // 1 UTF-16 unit, 3 UTF-8 bytes
const QString emoji = QStringLiteral("\U0001F600");  // 2 UTF-16 units, 4 UTF-8 bytes
const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");  // one grapheme, 8 units
const QString accented = QStringLiteral("e\u0301");                                   // one grapheme, 2 units

}  // namespace

class CopyNames : public QObject {
    Q_OBJECT

private slots:
    void stem_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("stem");
        QTest::newRow("pdf") << "Report.pdf"
                             << "Report";
        QTest::newRow("upper-case extension") << "scan.PDF"
                                              << "scan";
        QTest::newRow("only the last extension") << "Report.final.pdf"
                                                 << "Report.final";
        QTest::newRow("no extension") << "notes"
                                      << "notes";
        // A dot at index 0 belongs to the name; treating it as the start of an extension would
        // leave an empty stem.
        QTest::newRow("leading dot is no extension") << ".hidden"
                                                     << ".hidden";
        QTest::newRow("300 ASCII cut to 230") << repeated("a", 300) + ".pdf" << repeated("a", 230);
        QTest::newRow("230 ASCII kept") << repeated("b", 230) + ".pdf" << repeated("b", 230);
        // 115 pairs of 2 units make exactly 230, so the stem's limit is in UTF-16 units and not in
        // characters.
        QTest::newRow("two units each cut to 115") << repeated(emoji, 200) + ".pdf" << repeated(emoji, 115);
        // 229 + 2 = 231 units is one too many, and a cut at 230 would leave a lone surrogate, so
        // the pair goes as a whole.
        QTest::newRow("no half of a pair") << repeated("a", 229) + emoji + ".pdf" << repeated("a", 229);
        QTest::newRow("no half of a combined character")
            << repeated("a", 229) + accented + "x.pdf" << repeated("a", 229);
        // 225 + 8 = 233 units. A cut at 230 would keep a part of the family and show a different
        // emoji, so its 8 units go together.
        QTest::newRow("whole joined emoji") << repeated("a", 225) + family + ".pdf" << repeated("a", 225);
    }
    void stem() {
        QFETCH(QString, source);
        QFETCH(QString, stem);
        QCOMPARE(CopyName::stem(source), stem);
    }

    void candidate_data() {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << "Report" << qint64(1) << "Report-small.pdf";
        QTest::newRow("second") << "Report" << qint64(2) << "Report-small (2).pdf";
        QTest::newRow("large n") << "Report" << qint64(12345) << "Report-small (12345).pdf";
        QTest::newRow("230 ASCII fits")
            << repeated("a", 230) << qint64(2) << repeated("a", 230) + "-small (2).pdf";
        // 85 CJK characters are 255 bytes: the name alone already fills the limit.
        QTest::newRow("85 CJK, first") << repeated(cjk, 85) << qint64(1) << repeated(cjk, 81) + "-small.pdf";
        // The suffix now takes 14 bytes instead of 10: 80 * 3 + 14 = 254, while 81 characters
        // would give 257.
        QTest::newRow("85 CJK, second")
            << repeated(cjk, 85) << qint64(2) << repeated(cjk, 80) + "-small (2).pdf";
        // One digit more makes the suffix 15 bytes: 240 + 15 = 255, so a name of exactly the limit
        // is allowed.
        QTest::newRow("85 CJK, tenth")
            << repeated(cjk, 85) << qint64(10) << repeated(cjk, 80) + "-small (10).pdf";
        // The 10-byte suffix leaves 245 bytes and 61 emoji take 244, although 115 of them are
        // within the limit of stem().
        QTest::newRow("four-byte characters")
            << repeated(emoji, 115) << qint64(1) << repeated(emoji, 61) + "-small.pdf";
        // A family is 18 bytes in UTF-8: 13 * 18 + 10 = 244, and a fourteenth would make 262.
        QTest::newRow("whole joined emoji")
            << repeated(family, 20) << qint64(1) << repeated(family, 13) + "-small.pdf";
    }
    void candidate() {
        QFETCH(QString, stem);
        QFETCH(qint64, n);
        QFETCH(QString, name);
        const QString made = CopyName::candidate(stem, n);
        QCOMPARE(made, name);
        QVERIFY(made.toUtf8().size() <= 255);
    }
};

QTEST_GUILESS_MAIN(CopyNames)
#include "tst_copy_name.moc"
