// A MuPDF context counts what MuPDF holds through it, which is what tells the engine when
// to let a context's caches go: the count must rise with what is loaded and come back
// down exactly when it is dropped, or a long document would drift across the budget.

#include "compressor/engine/MuPDF.h"
#include "tests/support/Corpus.h"

#include <QTest>

using namespace quillmote::Compressor;

class TestMuPDFContext : public QObject {
    Q_OBJECT

private slots:
    void countFollowsWhatIsHeld();
};

namespace {

// Opens the document, draws its first page and lets go of all of it; returns what the
// context held while the page was drawn.
std::size_t drawFirstPage(const mupdf::Context& context) {
    fz_context* ctx = context.get();
    const QByteArray source = QFile::encodeName(corpus::file("GeoTopo-komprimiert.pdf"));
    fz_document* doc = nullptr;
    fz_page* page = nullptr;
    fz_pixmap* pixmap = nullptr;
    const bool drawn = !mupdf::attempt(ctx, [&] {
        doc = fz_open_document(ctx, source.constData());
        page = fz_load_page(ctx, doc, 0);
        pixmap = fz_new_pixmap_from_page(ctx, page, fz_scale(2, 2), fz_device_rgb(ctx), 0);
    });
    const std::size_t held = context.heldBytes();
    fz_drop_pixmap(ctx, pixmap);
    fz_drop_page(ctx, page);
    fz_drop_document(ctx, doc);
    fz_empty_store(ctx);
    fz_purge_glyph_cache(ctx);
    return drawn ? held : 0;
}

}  // namespace

void TestMuPDFContext::countFollowsWhatIsHeld() {
    QUILLMOTE_SKIP_WITHOUT_CORPUS();
    const mupdf::Context context = mupdf::newContext();
    const std::size_t empty = context.heldBytes();
    QVERIFY(empty > 0);  // the context itself

    const std::size_t drawing = drawFirstPage(context);
    // At least the page's bitmap: 1190 x 1684 RGB pixels.
    QVERIFY2(drawing > empty + 1190 * 1684 * 3, qPrintable(QString::number(drawing)));
    const std::size_t afterFirst = context.heldBytes();
    QVERIFY(afterFirst < drawing);

    // What stays after the first round (fonts MuPDF keeps for the context's life) stays
    // the same after another.
    QVERIFY(drawFirstPage(context) > afterFirst);
    QCOMPARE(context.heldBytes(), afterFirst);
}

QTEST_GUILESS_MAIN(TestMuPDFContext)
#include "tst_mupdf_context.moc"
