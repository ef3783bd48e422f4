// The card's title for every phase, with and without copies on show and while cleared
// results fade out.

#include "window/rules/WindowTitle.h"

#include <QTest>

using namespace quillmote;

// Checks the title windowTitle() builds from the phase, the number of copies and the count of
// cleared results still fading out. The rows cover the precedence between them: a running phase
// wins over both counts, a problem hides the copies, and a departing count shows while idle.
Q_DECLARE_METATYPE(quillmote::Phase)
Q_DECLARE_METATYPE(std::optional<qsizetype>)

class WindowTitle : public QObject {
    Q_OBJECT

private slots:
    void title_data() {
        QTest::addColumn<Phase>("phase");
        // The column's type is checked against each value, so the rows wrap their numbers in
        // qsizetype; a plain 0 would be an int.
        QTest::addColumn<qsizetype>("results");
        QTest::addColumn<std::optional<qsizetype>>("departing");
        QTest::addColumn<QString>("title");

        const std::optional<qsizetype> none;
        QTest::newRow("fresh start") << Phase::idle() << qsizetype(0) << none << "Quillmote";
        QTest::newRow("opening a file") << Phase::checking() << qsizetype(0) << none << "Checking";
        QTest::newRow("checking after copies") << Phase::checking() << qsizetype(2) << none << "Checking";
        QTest::newRow("compressing") << Phase::compressing(3, 10) << qsizetype(0) << none << "Compressing";
        QTest::newRow("compressing after copies")
            << Phase::compressing(0, 1) << qsizetype(4) << none << "Compressing";
        QTest::newRow("finished with one") << Phase::finished() << qsizetype(1) << none << "1 PDF ready";
        QTest::newRow("finished with twelve")
            << Phase::finished() << qsizetype(12) << none << "12 PDFs ready";
        // The number has no thousands separator.
        QTest::newRow("finished with a thousand")
            << Phase::finished() << qsizetype(1000) << none << "1000 PDFs ready";
        QTest::newRow("problem after two copies")
            << Phase::problem(Problem::locked()) << qsizetype(2) << none << "Quillmote";
        QTest::newRow("problem without copies")
            << Phase::problem(Problem::diskFull()) << qsizetype(0) << none << "Quillmote";
        // The results are already 0 here, so the 3 in the title can only come from departing.
        QTest::newRow("cleared three fading out")
            << Phase::idle() << qsizetype(0) << std::optional<qsizetype>(3) << "3 PDFs ready";
        QTest::newRow("cleared one fading out")
            << Phase::idle() << qsizetype(0) << std::optional<qsizetype>(1) << "1 PDF ready";
        // A count of zero gives the same title as no count, not "0 PDFs ready".
        QTest::newRow("departure of nothing")
            << Phase::idle() << qsizetype(0) << std::optional<qsizetype>(0) << "Quillmote";
        // The phase decides before the departing count: three are still fading, but the title is
        // already that of the new batch.
        QTest::newRow("new batch while the old fade")
            << Phase::checking() << qsizetype(0) << std::optional<qsizetype>(3) << "Checking";
    }

    void title() {
        QFETCH(Phase, phase);
        QFETCH(qsizetype, results);
        QFETCH(std::optional<qsizetype>, departing);
        QFETCH(QString, title);
        QCOMPARE(windowTitle(phase, results, departing), title);
    }
};

QTEST_APPLESS_MAIN(WindowTitle)
#include "tst_window_title.moc"
