// What writing a document again with object streams costs and gives: for each PDF, MuPDF's
// full save (garbage collected, streams deflated) and then the packing of that save, with
// their bytes and seconds, how the search for identical objects ended, and what qpdf's
// check says of the packed file.
//
//   quillmote-bench-compaction [--budget=MS] [--mupdf-dedup] [PDF...]
//
// --budget=MS gives the search for identical objects MS milliseconds (default: the pass's
// own). --mupdf-dedup also times MuPDF's own search for identical objects (its garbage
// level 3), which compares every object with every other. Without PDFs it writes and
// measures a document of about 65,000 objects: 13,000 pages, each with two links, an outline
// entry and a content stream that 260 other pages repeat.

#include "compressor/engine/MuPDF.h"
#include "compressor/engine/ObjectStreams.h"
#include "tests/fixtures/PDFFixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace quillmote;
using namespace quillmote::Compressor;

namespace {

using PDFDocument = mupdf::Owner<pdf_document, pdf_drop_document>;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Exits with status 1 rather than throwing, so callers need no path for a failed open or save:
// openPDF goes straight on to use `doc` after its check.
[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::exit(1);
}

// The returned owner drops the document through `ctx`, so the context has to outlive it. `doc` is
// filled inside the lambda and is meaningful only once attempt has reported no error.
PDFDocument openPDF(fz_context* ctx, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    pdf_document* doc = nullptr;
    if (const auto error = mupdf::attempt(ctx, [&] { doc = pdf_open_document(ctx, name.constData()); }))
        fail(QStringLiteral("cannot open %1: %2").arg(path, QString::fromStdString(error->message)));
    return PDFDocument(ctx, doc);
}

// `garbage` is MuPDF's level: 1 drops the objects nothing refers to, 3 also merges identical ones.
// The other options keep MuPDF's defaults, so two saves of one document differ only in that level.
void mupdfSave(fz_context* ctx, pdf_document* doc, const QString& path, int garbage) {
    const QByteArray name = QFile::encodeName(path);
    pdf_write_options options = pdf_default_write_options;
    options.do_garbage = garbage;
    options.do_compress = 1;
    if (const auto error =
            mupdf::attempt(ctx, [&] { pdf_save_document(ctx, doc, name.constData(), &options); }))
        fail(QStringLiteral("MuPDF cannot save %1: %2").arg(path, QString::fromStdString(error->message)));
}

// Five objects a page (the page, its content stream, two links and an outline entry) over 13,000
// pages give the 65,000 or so.
void writeManyObjects(const QString& path) {
    constexpr int pageCount = 13000;
    std::vector<fixtures::Page> pages(pageCount);
    fixtures::DocumentParts parts;
    for (int i = 0; i < pageCount; ++i) {
        // Only 50 different texts exist, so pages 0, 50, 100 and so on share one, 260 pages to
        // each: these are the identical streams for the search to find.
        pages[i].text = "Part " + QByteArray::number(i % 50) + " of a long register";
        // The first link leads to the next page, and the remainder takes the last page, 12999,
        // back to page 0. The second has the page's number in its address. Neither link therefore
        // equals one on another page.
        pages[i].links = {{{72, 72, 200, 90}, {}, (i + 1) % pageCount, "/Fit"},
                          {{72, 100, 200, 118}, "https://example.org/" + QByteArray::number(i), 0, "/Fit"}};
        parts.outline.push_back({"(Entry " + QByteArray::number(i + 1) + ")", i, "/Fit", false, false, {}});
    }
    fixtures::writePDF(path, pages, parts);
}

// Needs qpdf on the PATH. Its error output is merged into the standard one so that warnings are
// seen whichever channel they come by, and the wait has no time limit because a large file may
// take long.
QString qpdfCheck(const QString& pdf) {
    QProcess qpdf;
    qpdf.setProcessChannelMode(QProcess::MergedChannels);
    qpdf.start("qpdf", {"--check", pdf});
    if (!qpdf.waitForFinished(-1))
        return QStringLiteral("qpdf did not run");
    const QString output = QString::fromUtf8(qpdf.readAll());
    // The text is searched as well as the exit code; when either shows a problem, the caller gets
    // qpdf's whole output instead of one word.
    const bool clean = qpdf.exitCode() == 0 && !output.contains("WARNING") && !output.contains("ERROR");
    return clean ? QStringLiteral("clean") : output.trimmed();
}

// The file names in `work` are the same for each source, so one source's results replace those of
// the last.
void measure(fz_context* ctx, const QString& source, const QString& work, const CompactionOptions& options,
             bool mupdfDedup) {
    std::printf("== %s (%lld bytes)\n", qPrintable(QFileInfo(source).fileName()),
                static_cast<long long>(QFileInfo(source).size()));
    const PDFDocument original = openPDF(ctx, source);
    const QString saved = work + "/saved.pdf";
    auto start = Clock::now();
    mupdfSave(ctx, original.get(), saved, 1);
    std::printf("  MuPDF full save:         %10lld bytes  %7.2f s\n",
                static_cast<long long>(QFileInfo(saved).size()), secondsSince(start));

    // Packing starts from MuPDF's save, not from the source, so its seconds come on top of the
    // save's. Opening that save happens before the clock is restarted and is not counted.
    const PDFDocument doc = openPDF(ctx, saved);
    const QString packed = work + "/packed.pdf";
    // createExclusive fails on an existing file, and an earlier source may have left one here.
    QFile::remove(packed);
    FileHandle file = FileHandle::createExclusive(packed);
    Writer writer(file);
    start = Clock::now();
    const Compaction result = writeWithObjectStreams(ctx, doc.get(), writer, options);
    const double seconds = secondsSince(start);
    // A document that was not packed ends its measurement here, so the deduplicated save below is
    // skipped for it too.
    if (const auto* skipped = std::get_if<NotCompacted>(&result)) {
        std::printf("  packing: not done, %s\n", qPrintable(skipped->reason));
        return;
    }
    const Compacted& done = std::get<Compacted>(result);
    std::printf("  then packed:             %10llu bytes  %7.2f s  %d objects, %d merged, search %s\n",
                static_cast<unsigned long long>(done.bytes), seconds, done.objects, done.merged,
                done.deduplicationComplete ? "complete" : "stopped by its budget");
    std::printf("  qpdf --check of the packed file: %s\n", qPrintable(qpdfCheck(packed)));

    if (mupdfDedup) {
        const QString deduplicated = work + "/deduplicated.pdf";
        start = Clock::now();
        // Saved from the source again, like the first save, so the difference between those two
        // times is what MuPDF's own search costs.
        mupdfSave(ctx, original.get(), deduplicated, 3);
        std::printf("  MuPDF save, deduplicated: %9lld bytes  %7.2f s\n",
                    static_cast<long long>(QFileInfo(deduplicated).size()), secondsSince(start));
    }
}

}  // namespace

// The sources are measured one after another with one context; one that cannot be opened or saved
// ends the whole run through fail.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    CompactionOptions options;
    bool mupdfDedup = false;
    QStringList sources;
    for (const QString& argument : app.arguments().mid(1)) {
        // The prefix is nine characters long, so "--budget=250" leaves "250"; text that is not a
        // number becomes 0 ms.
        if (argument.startsWith("--budget="))
            options.deduplicationBudget = std::chrono::milliseconds(argument.mid(9).toLongLong());
        else if (argument == "--mupdf-dedup")
            mupdfDedup = true;
        else
            sources << argument;
    }
    // Holds every file the run writes, the generated document included, and deletes them when main
    // returns.
    QTemporaryDir work;
    if (!work.isValid())
        fail(QStringLiteral("cannot make a temporary folder"));
    if (sources.isEmpty()) {
        sources << work.filePath("many-objects.pdf");
        writeManyObjects(sources.front());
    }
    const mupdf::Context context = mupdf::newContext();
    std::printf("search budget %lld ms\n", static_cast<long long>(options.deduplicationBudget.count()));
    for (const QString& source : sources)
        measure(context.get(), source, work.path(), options, mupdfDedup);
    return 0;
}
