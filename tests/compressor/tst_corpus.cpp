// Every file of the shared corpus ends in a valid copy with the source's page count or in
// one of the named problems; never a crash, a hang or an error of another kind.

#include "tests/compressor/EngineRun.h"
#include "tests/compressor/PDFTools.h"
#include "tests/fixtures/PDFFixtures.h"
#include "tests/support/Corpus.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmote;
using namespace quillmote::testing;

class TestCorpus : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    void expectCopyOrProblem(const QString& source, const QString& output, bool keepText,
                             std::optional<std::int64_t>& pageCount);

private slots:
    void file_data();
    void file();
    void damagedFile_data();
    void damagedFile();
};

// Runs the engine at Low Size, keeping the text or not. The run ends in a named problem, or in
// a copy that qpdf accepts with the run's page count, which is then handed back.
void TestCorpus::expectCopyOrProblem(const QString& source, const QString& output, bool keepText,
                                     std::optional<std::int64_t>& pageCount) {
    const EngineRun run = runEngine(source, output, Compressor::Settings{96, 0.55, keepText});
    qInfo() << run.outcome();
    if (!run.pageCount) {
        QVERIFY2(run.failure().has_value(), qPrintable(run.outcome()));
        QVERIFY2(!run.failure()->reason.isEmpty(), "a failure without its reason");
        return;
    }
    QString report;
    QVERIFY2(qpdfAccepts(output, &report), qPrintable(report));
    QCOMPARE(qpdfPageCount(output), static_cast<int>(*run.pageCount));
    pageCount = run.pageCount;
}

void TestCorpus::file_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("keepText");
    QUILLMOTE_SKIP_WITHOUT_CORPUS();
    const QStringList names = QDir(corpus::folder()).entryList(QDir::Files, QDir::Name);
    QVERIFY2(!names.isEmpty(), qPrintable(corpus::folder() + " is empty"));
    for (const QString& name : names) {
        QTest::newRow(qPrintable(name)) << corpus::file(name) << false;
        QTest::newRow(qPrintable(name + ", keeping its text")) << corpus::file(name) << true;
    }
}

void TestCorpus::file() {
    QFETCH(QString, source);
    QFETCH(bool, keepText);
    const QString output =
        dir.filePath(QFileInfo(source).fileName() + (keepText ? "-text" : "") + "-small.pdf");
    std::optional<std::int64_t> pages;
    expectCopyOrProblem(source, output, keepText, pages);
    if (QTest::currentTestFailed() || !pages)
        return;
    QCOMPARE(Compressor::countPages(output), *pages);
    const int sourcePages = qpdfPageCount(source);
    if (sourcePages >= 0)
        QCOMPARE(sourcePages, static_cast<int>(*pages));
    QCOMPARE(listedImages(output).size(), static_cast<std::size_t>(*pages));
}

// Damaged copies of the corpus's PDFs: cut short, or with a stretch in the middle
// overwritten. Each ends the same way as a sound file, its text kept or not: a valid copy or
// a named problem.
void TestCorpus::damagedFile_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("keepText");
    QUILLMOTE_SKIP_WITHOUT_CORPUS();
    for (const QString& name : QDir(corpus::folder()).entryList({"*.pdf"}, QDir::Files, QDir::Name)) {
        QFile file(corpus::file(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QString cut = dir.filePath("cut-" + name);
        fixtures::writeBytes(cut, bytes.left(bytes.size() / 2));
        QTest::newRow(qPrintable("cut short: " + name)) << cut << false;
        QTest::newRow(qPrintable("cut short, keeping its text: " + name)) << cut << true;
        QByteArray overwritten = bytes;
        const qsizetype middle = bytes.size() / 2;
        for (qsizetype i = middle; i < qMin(bytes.size(), middle + 2048); ++i)
            overwritten[i] = static_cast<char>((i * 131) & 0xff);
        const QString broken = dir.filePath("overwritten-" + name);
        fixtures::writeBytes(broken, overwritten);
        QTest::newRow(qPrintable("overwritten: " + name)) << broken << false;
        QTest::newRow(qPrintable("overwritten, keeping its text: " + name)) << broken << true;
    }
}

void TestCorpus::damagedFile() {
    QFETCH(QString, source);
    QFETCH(bool, keepText);
    std::optional<std::int64_t> pages;
    expectCopyOrProblem(source, source + (keepText ? "-text" : "") + "-small.pdf", keepText, pages);
}

QTEST_GUILESS_MAIN(TestCorpus)
#include "tst_corpus.moc"
