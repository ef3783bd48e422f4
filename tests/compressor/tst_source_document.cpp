// A source document over many pages: what letting go of its caches frees, and that
// finding a page after letting go does not cost more the longer the document is.

#include "compressor/engine/SourceDocument.h"
#include "tests/fixtures/PDFFixtures.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quillmote;
using namespace quillmote::Compressor;
using fixtures::Page;

class TestSourceDocument : public QObject {
    Q_OBJECT

private slots:
    void findingAPageCostsAsMuchInALongDocument();
    void lettingGoFreesWhatPagesLoaded();
};

namespace {

constexpr Settings tiny{9, 0.5};

// MuPDF's allocations for each of the last `pages` pages of a document of `count` pages,
// with the caches let go before each page as a document over its budget has them.
std::size_t allocationsPerPage(const QString& path, int count, int pages) {
    fixtures::writePDF(path, fixtures::pages(count));
    const SourceDocument document = SourceDocument::open(path);
    const std::size_t before = document.context().allocations();
    for (int i = count - pages; i < count; ++i) {
        document.letGoOfCaches();
        document.render(i, tiny);
    }
    return (document.context().allocations() - before) / static_cast<std::size_t>(pages);
}

}  // namespace

void TestSourceDocument::findingAPageCostsAsMuchInALongDocument() {
    QTemporaryDir dir;
    const std::size_t shortDocument = allocationsPerPage(dir.filePath("short.pdf"), 100, 20);
    const std::size_t longDocument = allocationsPerPage(dir.filePath("long.pdf"), 8000, 20);
    // Walking or reparsing a flat page tree of 8000 kids for each page would cost
    // thousands of allocations more than in a tree of 100.
    QVERIFY2(
        longDocument < shortDocument * 2,
        qPrintable(QStringLiteral("%1 allocations a page against %2").arg(longDocument).arg(shortDocument)));
}

void TestSourceDocument::lettingGoFreesWhatPagesLoaded() {
    QTemporaryDir dir;
    const QString path = dir.filePath("text.pdf");
    Page page;
    page.text = "Letting go of the caches";
    fixtures::writePDF(path, fixtures::pages(200, page));
    const SourceDocument document = SourceDocument::open(path);
    document.render(0, tiny);
    document.letGoOfCaches();
    const std::size_t afterOne = document.context().heldBytes();
    std::size_t rendering = 0;
    for (int i = 1; i < document.pageCount(); ++i) {
        document.render(i, tiny);
        rendering = std::max(rendering, document.context().heldBytes());
    }
    QVERIFY(rendering > afterOne);
    document.letGoOfCaches();
    // What the pages cached is let go again.
    const std::size_t after = document.context().heldBytes();
    QVERIFY2(
        after < rendering,
        qPrintable(
            QStringLiteral("%1 bytes held after letting go, %2 while rendering").arg(after).arg(rendering)));
}

QTEST_GUILESS_MAIN(TestSourceDocument)
#include "tst_source_document.moc"
