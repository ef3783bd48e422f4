// A document written again with object streams keeps every object it leads to and what
// each says, passes qpdf's check, and is no bigger than MuPDF's own full save of it; the
// search for identical objects merges what is the same, and stops at its budget with a
// file as correct as without it.

#include "compressor/engine/MuPDF.h"
#include "compressor/engine/ObjectStreams.h"
#include "compressor/engine/ObjectText.h"
#include "tests/compressor/PDFTools.h"
#include "tests/fixtures/PDFFixtures.h"
#include "tests/support/Corpus.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>

#include <map>

using namespace quillmote;
using namespace quillmote::Compressor;
using namespace quillmote::testing;

namespace {

using PDFDocument = mupdf::Owner<pdf_document, pdf_drop_document>;

// Never hands back a null document: a failed open ends the whole run through qFatal. The owner
// drops the document through ctx, so it has to go before the context does; the tests keep it in a
// local while the context is a member of the test object.
PDFDocument openPDF(fz_context* ctx, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    pdf_document* doc = nullptr;
    if (const auto error = mupdf::attempt(ctx, [&] { doc = pdf_open_document(ctx, name.constData()); }))
        qFatal("cannot open %s: %s", name.constData(), error->message.c_str());
    return PDFDocument(ctx, doc);
}

// What MuPDF's own full rewrite makes of `doc`: unused objects dropped, streams deflated,
// no object streams.
QByteArray mupdfRewrite(fz_context* ctx, pdf_document* doc) {
    // Both handles are declared outside the lambda so that they can be dropped whichever call in
    // it failed. MuPDF's drop functions accept null, which covers a failure before either was
    // made.
    fz_buffer* buffer = nullptr;
    fz_output* out = nullptr;
    const auto error = mupdf::attempt(ctx, [&] {
        buffer = fz_new_buffer(ctx, 1 << 16);
        out = fz_new_output_with_buffer(ctx, buffer);
        pdf_write_options options = pdf_default_write_options;
        // Level 1 only drops unreachable objects; MuPDF merges identical ones at higher levels, so
        // duplicates are still there for the packing to find.
        options.do_garbage = 1;
        options.do_compress = 1;
        pdf_write_document(ctx, doc, out, &options);
        // Closing flushes what the output still holds and can itself fail, so it belongs inside
        // the attempt; dropping an output does not finish it.
        fz_close_output(ctx, out);
    });
    fz_drop_output(ctx, out);
    const mupdf::Buffer owner(ctx, buffer);
    if (error)
        qFatal("MuPDF cannot save: %s", error->message.c_str());
    unsigned char* data = nullptr;
    // The storage pointer looks into the buffer. The QByteArray constructor below copies the
    // bytes, so the result outlives the buffer that owner drops on return.
    const std::size_t size = fz_buffer_storage(ctx, buffer, &data);
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Opens the output before the document is examined, so a refused document still leaves nothing but
// an empty file. The handle is gone when this returns, and callers may then read the file's size
// or open it. Exceptions from the writing pass straight through to the test.
Compaction compact(fz_context* ctx, pdf_document* doc, const QString& output,
                   const CompactionOptions& options = {}) {
    FileHandle file = FileHandle::createExclusive(output);
    Writer writer(file);
    return writeWithObjectStreams(ctx, doc, writer, options);
}

// The document as a reader sees it, whatever its objects are numbered: each object the
// trailer leads to, numbered in the order they are first reached, with its stream's
// decoded data. A reference past the file's objects is null, as a reader takes it.
QByteArray canonical(fz_context* ctx, pdf_document* doc) {
    // Maps an object's number in the file to its new number, counted from 1. The vector below
    // holds the old numbers in the same order, so order[k] is the object renumbered k + 1.
    std::map<int, int> numbers;
    std::vector<int> order;
    int size = 0;
    mupdf::attempt(ctx, [&] { size = pdf_xref_len(ctx, doc); });
    // Gives a reference its new number and queues the object the first time it is met. References
    // to 7, 3 and 7 again give 1, 2 and 1, and queue 7 and 3 once each. The size is read before
    // the entry goes in, hence the + 1. The answer 0 stands for null.
    const Renumber visit = [&](int old) {
        if (old <= 0 || old >= size)
            return 0;
        const auto [at, added] = numbers.emplace(old, static_cast<int>(numbers.size()) + 1);
        if (added)
            order.push_back(old);
        return at->second;
    };
    pdf_obj* trailer = nullptr;
    mupdf::attempt(ctx, [&] { trailer = pdf_trailer(ctx, doc); });
    QByteArray text;
    // Only these two trailer entries are followed. Others, such as the file's size or the entries
    // of a cross-reference stream, depend on how the file was written and would make equal
    // documents differ.
    for (const char* key : {"Root", "Info"}) {
        pdf_obj* value = nullptr;
        mupdf::attempt(ctx, [&] { value = pdf_dict_gets(ctx, trailer, key); });
        appendObject(text, ctx, value, visit);
    }
    // Walks by index because appendObject calls visit, which can append to order during the loop
    // and would invalidate iterators. New objects join at the end, so the walk is breadth first.
    // It ends even with cycles, such as a page and its parent, since a number is queued only once.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int old = order[i];
        pdf_obj* object = nullptr;
        fz_buffer* data = nullptr;
        const auto error = mupdf::attempt(ctx, [&] {
            // Both loads return something the caller must drop, unlike the dictionary lookups
            // above, which only lend their result. The owners below take them over once the error
            // check is past.
            object = pdf_load_object(ctx, doc, old);
            if (pdf_obj_num_is_stream(ctx, doc, old))
                data = pdf_load_stream_number(ctx, doc, old);
        });
        if (error)
            qFatal("cannot read object %d: %s", old, error->message.c_str());
        const mupdf::Object owner(ctx, object);
        const mupdf::Buffer dataOwner(ctx, data);
        text += '\n';
        // The filter a writer may add, and the length that follows from it, are not the
        // document's content.
        appendObject(text, ctx, object, visit, data != nullptr);
        if (data) {
            unsigned char* bytes = nullptr;
            const std::size_t size = fz_buffer_storage(ctx, data, &bytes);
            // A digest stands in for the data, which keeps the text short however large the
            // streams are. fromRawData does not copy the bytes; dataOwner keeps them alive until
            // the end of this round.
            text += " stream " +
                    QCryptographicHash::hash(
                        QByteArray::fromRawData(reinterpret_cast<char*>(bytes), static_cast<qsizetype>(size)),
                        QCryptographicHash::Sha256)
                        .toHex();
        }
    }
    // Only this exact spelling is taken out, so a stream deflated on one side and stored plain on
    // the other compares equal. Any other filter stays in the text and must match.
    return text.replace("/Filter/FlateDecode", "");
}

// The dash sends the text to standard output, where runTool picks it up, so no text file is left
// in the test's folder.
QString pdftotext(const QString& pdf) {
    return runTool("pdftotext", {pdf, "-"}).output;
}

// What qpdf reads of the document as a whole: its pages with their images and labels, the
// outline and the form fields, references made anonymous (object numbers change).
QString qpdfDocument(const QString& pdf) {
    const ToolRun run = runTool("qpdf", {"--json=2", "--json-key=pages", "--json-key=outlines",
                                         "--json-key=pagelabels", "--json-key=acroform", pdf});
    // Turns both "12 0 R" and "7 0 R" into "R". This hides which object a reference leads to;
    // canonical compares that in the tests that call it.
    static const QRegularExpression reference(QStringLiteral("\\b\\d+ \\d+ R\\b"));
    return QString(run.output).replace(reference, QStringLiteral("R"));
}

// An unreadable file ends the run here, so callers need not tell it apart from an empty one.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// Pages that differ, with links between them, an outline, labels and information: a
// document of many small objects, as a typeset one is.
std::vector<fixtures::Page> typesetPages(int count) {
    std::vector<fixtures::Page> pages;
    for (int i = 0; i < count; ++i) {
        fixtures::Page page;
        page.text = "Section " + QByteArray::number(i + 1) + " of the typeset document";
        // The first link leads to the next page and wraps at the end: of 6 pages, page index 5
        // links to index 0. The second carries an address that differs per page, so no two pages
        // have the same links.
        page.links = {{{72, 72, 200, 90}, {}, (i + 1) % count, "/XYZ 72 700 null"},
                      {{72, 100, 200, 118}, "https://example.org/" + QByteArray::number(i), 0, "/Fit"}};
        pages.push_back(page);
    }
    return pages;
}

void writeTypesetPDF(const QString& path, int pageCount) {
    fixtures::DocumentParts parts;
    for (int i = 0; i < pageCount; ++i)
        parts.outline.push_back({"(Section " + QByteArray::number(i + 1) + ")", i, "/Fit", false, false, {}});
    // The keys are page indexes: pages 0 and 1 are labelled i and ii in roman numerals, and
    // decimal labels start again at 1 from page 2. A document of three pages thus reads i, ii, 1
    // and uses both styles.
    parts.pageLabels = "<< /Nums [0 << /S /r >> 2 << /S /D >>] >>";
    parts.info = "<< /Title (A typeset document) /Producer (a typesetter) >>";
    fixtures::writePDF(path, typesetPages(pageCount), parts);
}

// The same with its objects in object streams, as pdfTeX writes them.
void writeTypesetPDFWithObjectStreams(const QString& path, int pageCount) {
    // qpdf needs an input file apart from its output, so the plain version goes beside the target
    // and is removed as soon as qpdf has run, whether or not it succeeded.
    const QString plain = path + ".plain.pdf";
    writeTypesetPDF(plain, pageCount);
    const ToolRun run = runTool("qpdf", {"--object-streams=generate", "--compress-streams=y", plain, path});
    QFile::remove(plain);
    if (run.exitCode != 0)
        qFatal("qpdf cannot pack the fixture: %s", qPrintable(run.output));
}

fixtures::Page textPage(const QByteArray& text) {
    fixtures::Page page;
    page.text = text;
    return page;
}

// Null when the document was refused, so tests verify the pointer before reading through it. It
// points into the argument: with a temporary Compaction it is good only within the same
// expression, as in a bare QVERIFY.
const Compacted* compacted(const Compaction& compaction) {
    return std::get_if<Compacted>(&compaction);
}

}  // namespace

// The tests share one temporary folder and one MuPDF context, and they tell their files apart by
// name alone. A new test needs file names of its own. Most build a source, pack it with compact,
// then compare the two files through outside tools, through canonical, or both.
class TestObjectStreams : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    mupdf::Context context = mupdf::newContext();
    // Borrowed from context, which must stay declared above it: members are initialised in the
    // order of their declaration.
    fz_context* ctx = context.get();

    // Checks what every written file must be: qpdf's check passed, the same pages and text
    // as `source`, objects in object streams and a cross-reference stream.
    void expectValidCopy(const QString& source, const QString& output);

private slots:
    // Qt Test pairs a slot ending in _data with the slot of the same name and runs the latter once
    // for each row.
    void keepsTheDocument_data();
    void keepsTheDocument();
    void spellsEveryKindOfValue();
    void doesNotGrowAFileThatHadObjectStreams();
    void writesAnEditedDocumentAsItIsInMemory();
    void mergesIdenticalObjects();
    void stopsMergingWhenTheBudgetIsSpent();
    void leavesAnEncryptedDocumentAlone();
    void aFailedWriteEndsTheWriting();
    void aDamagedObjectStreamIsAFailure();
    void corpusFilesSavedByMuPDF_data();
    void corpusFilesSavedByMuPDF();
};

// A failed check returns from this function only. The test is still marked as failed, but the
// caller goes on with its next statement. Merged documents can be checked here too, as nothing
// compared depends on object numbers.
void TestObjectStreams::expectValidCopy(const QString& source, const QString& output) {
    QString report;
    QVERIFY2(qpdfAccepts(output, &report), qPrintable(report));
    QCOMPARE(qpdfPageCount(output), qpdfPageCount(source));
    QCOMPARE(pdftotext(output), pdftotext(source));
    QCOMPARE(qpdfDocument(output), qpdfDocument(source));
    const QByteArray bytes = fileBytes(output);
    QVERIFY(bytes.startsWith("%PDF-1."));
    // These strings can be searched for in the raw bytes because a stream's dictionary is written
    // uncompressed, even when its data is not. They match the writer's spelling without a space
    // between key and name.
    QVERIFY(bytes.contains("/Type/XRef"));
    QVERIFY(!bytes.contains("\ntrailer"));
    QVERIFY(bytes.contains("/Type/ObjStm"));
}

void TestObjectStreams::keepsTheDocument_data() {
    QTest::addColumn<bool>("objectStreams");
    QTest::addColumn<bool>("throughMuPDF");
    QTest::newRow("plain") << false << false;
    QTest::newRow("plain, saved by MuPDF") << false << true;
    QTest::newRow("with object streams") << true << false;
    QTest::newRow("with object streams, saved by MuPDF") << true << true;
}

void TestObjectStreams::keepsTheDocument() {
    QFETCH(bool, objectStreams);
    QFETCH(bool, throughMuPDF);
    // The row's tag becomes part of the file names, so tags must be unique and usable in a path.
    const QString name = QTest::currentDataTag();
    QString source = dir.filePath(name + ".pdf");
    if (objectStreams)
        writeTypesetPDFWithObjectStreams(source, 6);
    else
        writeTypesetPDF(source, 6);
    // From here on source names MuPDF's rewrite, so the packed file is compared with the rewrite
    // and not with the fixture it came from.
    if (throughMuPDF) {
        const PDFDocument original = openPDF(ctx, source);
        source = dir.filePath(name + " (MuPDF).pdf");
        fixtures::writeBytes(source, mupdfRewrite(ctx, original.get()));
    }
    const QString output = dir.filePath(name + " (packed).pdf");
    const PDFDocument doc = openPDF(ctx, source);
    const Compaction result = compact(ctx, doc.get(), output);
    QVERIFY(compacted(result));
    // Section numbers and links make the pages differ, so nothing should be merged. The comparison
    // of canonical texts below relies on it: merging would change how many objects are reached and
    // their numbering.
    QCOMPARE(compacted(result)->merged, 0);
    QCOMPARE(compacted(result)->bytes, static_cast<std::uint64_t>(QFileInfo(output).size()));
    expectValidCopy(source, output);
    const PDFDocument written = openPDF(ctx, output);
    QCOMPARE(canonical(ctx, written.get()), canonical(ctx, doc.get()));
}

void TestObjectStreams::spellsEveryKindOfValue() {
    // Names with escapes (/A#20b#28#29#23c is "A b()#c"), an empty name, strings with octal and
    // hex bytes, very large and very small reals, and 9007199254740993, which is 2^53 + 1 and the
    // first whole number a double cannot hold. Object 99 does not exist, while object 5 is a bare
    // number.
    const QByteArray values =
        "/Empty / /Escaped /A#20b#28#29#23c /Text (a \\(b\\) c\\\\ d\\r e\\001\\377) /Hex <00FF0A0D28>"
        " /Reals [0.5 -0.25 3.0 12345678901234567890.5 0.00001 123456.75] /Big 9007199254740993 /Flags [true "
        "false null]"
        " /Nested [[1 [2 [3 <</Deep [4]>>]]]] /Missing 99 0 R /Number 5 0 R";
    // An object's number is its place in this list counted from 1, which the references depend on:
    // the catalog is 1, the values are 4, the number 42 is 5 and the title is 6. Inserting an
    // object means renumbering them.
    const std::vector<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R /Values 4 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
        "<< " + values + " >>",
        "42",
        "(Kept through the information)",
    };
    const QString source = dir.filePath("every kind.pdf");
    fixtures::writeBytes(source, fixtures::pdfOfObjects(objects, "/Root 1 0 R /Info << /Title 6 0 R >>"));
    const QString output = dir.filePath("every kind (packed).pdf");
    const PDFDocument doc = openPDF(ctx, source);
    QVERIFY(compacted(compact(ctx, doc.get(), output)));
    QString report;
    QVERIFY2(qpdfAccepts(output, &report), qPrintable(report));
    const PDFDocument written = openPDF(ctx, output);
    QCOMPARE(canonical(ctx, written.get()), canonical(ctx, doc.get()));
    // Equal texts alone would not show how the dangling reference came out, so its spelling is
    // checked too: the key stays, with null as its value.
    QVERIFY(canonical(ctx, written.get()).contains("/Missing null"));
    // The information dictionary sits directly in the source's trailer instead of being an object
    // of its own, so it could be lost without any numbered object missing.
    QVERIFY(runTool("qpdf", {"--show-object=trailer", output}).output.contains("/Title"));
}

// Three sizes are compared: the source with object streams, MuPDF's rewrite without them, and the
// packed form of that rewrite. The rewrite must be more than a tenth bigger than the source, so
// 20000 bytes would have to become more than 22000, and packing must win all of that back.
void TestObjectStreams::doesNotGrowAFileThatHadObjectStreams() {
    const QString source = dir.filePath("typeset.pdf");
    writeTypesetPDFWithObjectStreams(source, 60);
    const PDFDocument original = openPDF(ctx, source);
    const QByteArray rewritten = mupdfRewrite(ctx, original.get());
    const qint64 sourceSize = QFileInfo(source).size();
    // Otherwise the fixture would not show what the packing is for.
    QVERIFY2(rewritten.size() > sourceSize * 11 / 10,
             qPrintable(QStringLiteral("%1 → %2").arg(sourceSize).arg(rewritten.size())));
    const QString saved = dir.filePath("typeset (MuPDF).pdf");
    fixtures::writeBytes(saved, rewritten);

    const QString output = dir.filePath("typeset (packed).pdf");
    const PDFDocument doc = openPDF(ctx, saved);
    QVERIFY(compacted(compact(ctx, doc.get(), output)));
    QVERIFY2(QFileInfo(output).size() <= sourceSize,
             qPrintable(QStringLiteral("%1 → %2").arg(sourceSize).arg(QFileInfo(output).size())));
    // Compared with the first source, not with the rewrite, so the check spans both steps.
    expectValidCopy(source, output);
}

void TestObjectStreams::writesAnEditedDocumentAsItIsInMemory() {
    const QString source = dir.filePath("to edit.pdf");
    writeTypesetPDF(source, 3);
    const PDFDocument doc = openPDF(ctx, source);
    // Packed once before the edit to get an object count to measure the edited document against.
    const Compaction unedited = compact(ctx, doc.get(), dir.filePath("unedited (packed).pdf"));
    QVERIFY(compacted(unedited));

    // The first page's content replaced by a new stream, its old one left to nobody.
    const QByteArray content = "BT /F1 24 Tf 72 700 Td (Edited in memory) Tj ET";
    // The edit exists only in the open document; the file on disk keeps its old text. The new text
    // is drawn with /F1, a font name that the page's own resources must provide.
    const auto edit = mupdf::attempt(ctx, [&] {
        fz_buffer* data =
            fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char*>(content.data()),
                                           static_cast<std::size_t>(content.size()));
        pdf_obj* stream = pdf_add_stream(ctx, doc.get(), data, nullptr, 0);
        pdf_dict_put(ctx, pdf_lookup_page_obj(ctx, doc.get(), 0), PDF_NAME(Contents), stream);
        // The page's dictionary holds its own reference to the stream after the put, so the one
        // returned by pdf_add_stream is dropped here.
        pdf_drop_obj(ctx, stream);
        fz_drop_buffer(ctx, data);
    });
    QVERIFY(!edit);
    const QString output = dir.filePath("edited (packed).pdf");
    const Compaction edited = compact(ctx, doc.get(), output);
    QVERIFY(compacted(edited));
    // One stream was added and the one it replaced can no longer be reached, so the count is
    // unchanged. One more would mean the orphan had been written as well.
    QCOMPARE(compacted(edited)->objects, compacted(unedited)->objects);
    QString report;
    QVERIFY2(qpdfAccepts(output, &report), qPrintable(report));
    const QString text = pdftotext(output);
    QVERIFY2(text.contains("Edited in memory") && !text.contains("Section 1 "), qPrintable(text));
    QVERIFY(text.contains("Section 2 "));
}

void TestObjectStreams::mergesIdenticalObjects() {
    // Each page has a content stream of its own, the same as every other's.
    const QString source = dir.filePath("identical pages.pdf");
    fixtures::writePDF(source, fixtures::pages(20, textPage("The same words")));
    const QString output = dir.filePath("identical pages (packed).pdf");
    const PDFDocument doc = openPDF(ctx, source);
    const Compaction result = compact(ctx, doc.get(), output);
    QVERIFY(compacted(result));
    // Of the 20 equal content streams one is kept and 19 are folded into it. canonical is not
    // compared in this test, since the written document has fewer objects by design.
    QCOMPARE(compacted(result)->merged, 19);
    QVERIFY(compacted(result)->deduplicationComplete);
    expectValidCopy(source, output);

    // The pages stay apart, and share their content.
    const PDFDocument written = openPDF(ctx, output);
    // The zeros matter if the lookup fails: both page numbers would then be 0 and the check that
    // they differ would catch it.
    int pages[2] = {};
    int contents[2] = {};
    mupdf::attempt(ctx, [&] {
        for (int i = 0; i < 2; ++i) {
            pdf_obj* page = pdf_lookup_page_obj(ctx, written.get(), i);
            pages[i] = pdf_to_num(ctx, page);
            contents[i] = pdf_to_num(ctx, pdf_dict_get(ctx, page, PDF_NAME(Contents)));
        }
    });
    QVERIFY(pages[0] != pages[1]);
    // pdf_to_num gives 0 for something that is not a reference. Without this check, two pages with
    // missing or direct contents would count as sharing them.
    QVERIFY(contents[0] > 0);
    QCOMPARE(contents[0], contents[1]);
}

void TestObjectStreams::stopsMergingWhenTheBudgetIsSpent() {
    const QString source = dir.filePath("identical pages, no time.pdf");
    fixtures::writePDF(source, fixtures::pages(20, textPage("The same words")));
    const QString output = dir.filePath("identical pages, no time (packed).pdf");
    const PDFDocument doc = openPDF(ctx, source);
    CompactionOptions noTime;
    // Value-initialises the budget, which for a duration means zero, where the default options of
    // compact keep the structure's own defaults. The search must then give up before its first
    // merge and report itself incomplete.
    noTime.deduplicationBudget = {};
    const Compaction result = compact(ctx, doc.get(), output, noTime);
    QVERIFY(compacted(result));
    QCOMPARE(compacted(result)->merged, 0);
    QVERIFY(!compacted(result)->deduplicationComplete);
    expectValidCopy(source, output);
    const PDFDocument written = openPDF(ctx, output);
    // Possible here, unlike in the test with a full budget, because nothing was merged and the
    // objects still correspond one to one.
    QCOMPARE(canonical(ctx, written.get()), canonical(ctx, doc.get()));
}

void TestObjectStreams::leavesAnEncryptedDocumentAlone() {
    const QString source = dir.filePath("encrypted.pdf");
    fixtures::writeEncryptedPDF(source, fixtures::pages(2, textPage("Secret")), "", "owner");
    const QString output = dir.filePath("encrypted (packed).pdf");
    const PDFDocument doc = openPDF(ctx, source);
    const Compaction result = compact(ctx, doc.get(), output);
    // A refusal comes back as a value with a reason, not as an exception, and the output must not
    // have received a single byte.
    QVERIFY(std::holds_alternative<NotCompacted>(result));
    QCOMPARE(std::get<NotCompacted>(result).reason, QStringLiteral("the document is encrypted"));
    QCOMPARE(QFileInfo(output).size(), 0);
}

void TestObjectStreams::aFailedWriteEndsTheWriting() {
    const QString source = dir.filePath("to a full disk.pdf");
    writeTypesetPDF(source, 3);
    const PDFDocument doc = openPDF(ctx, source);
    // On Linux /dev/full opens normally but answers writes with ENOSPC, which stands in for a full
    // disk. The writer is built by hand because compact would create a regular file.
    FileHandle full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    QVERIFY(full.isOpen());
    Writer writer(full);
    try {
        writeWithObjectStreams(ctx, doc.get(), writer);
        QFAIL("the writing went on past a failed write");
    } catch (const FileError& error) {
        QCOMPARE(error.code, FileError::Code::OutOfSpace);
    }
}

void TestObjectStreams::aDamagedObjectStreamIsAFailure() {
    const QString intact = dir.filePath("intact object streams.pdf");
    writeTypesetPDFWithObjectStreams(intact, 3);
    QByteArray bytes = fileBytes(intact);
    const qsizetype dictionary = bytes.indexOf("/Type /ObjStm");
    QVERIFY(dictionary > 0);
    // Skips the 7 characters of "stream" and its line end to reach the first byte of the
    // compressed data.
    const qsizetype data = bytes.indexOf("stream\n", dictionary) + 7;
    // Sixteen bytes replace sixteen, so the offsets in the file stay right and openPDF still
    // succeeds; the damage shows only when the object stream is read. The data now starts with
    // 0x78 0x78, or 30840, which is not a multiple of 31 as a zlib header must be.
    bytes.replace(data, 16, QByteArray(16, 'x'));
    const QString source = dir.filePath("damaged object streams.pdf");
    fixtures::writeBytes(source, bytes);

    const PDFDocument doc = openPDF(ctx, source);
    // Objects that cannot be read must raise Failure, unlike an encrypted document, which is
    // returned as NotCompacted. QFAIL is reached only if nothing was thrown.
    try {
        compact(ctx, doc.get(), dir.filePath("damaged object streams (packed).pdf"));
        QFAIL("a document with objects that cannot be read was written");
    } catch (const Failure& failure) {
        qInfo() << failure.reason;
        QCOMPARE(failure.kind, Failure::Kind::Damaged);
    }
}

void TestObjectStreams::corpusFilesSavedByMuPDF_data() {
    QTest::addColumn<QString>("source");
    QUILLMOTE_SKIP_WITHOUT_CORPUS();
    // Takes the folder's own PDF files, not those in subfolders, sorted by name so that the rows
    // come in a steady order.
    for (const QString& name : QDir(corpus::folder()).entryList({"*.pdf"}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(name)) << corpus::file(name);
}

// As the copy that keeps pages as they are saves them: MuPDF's full rewrite, then the
// packing; never bigger than the rewrite, and as valid as it.
void TestObjectStreams::corpusFilesSavedByMuPDF() {
    QUILLMOTE_SKIP_WITHOUT_CORPUS();
    QFETCH(QString, source);
    // Drops only the last suffix, so "a.b.pdf" and "a.c.pdf" give "a.b" and "a.c" and do not
    // collide in the shared folder.
    const QString name = QFileInfo(source).completeBaseName();
    const PDFDocument original = openPDF(ctx, source);
    const QString saved = dir.filePath(name + " (MuPDF).pdf");
    fixtures::writeBytes(saved, mupdfRewrite(ctx, original.get()));
    const QString output = dir.filePath(name + " (packed).pdf");
    const PDFDocument doc = openPDF(ctx, saved);
    const Compaction result = compact(ctx, doc.get(), output);
    // A refusal is a valid outcome for a corpus file as long as nothing was written; the remaining
    // checks need a packed file.
    if (const auto* skipped = std::get_if<NotCompacted>(&result)) {
        qInfo() << "not packed:" << skipped->reason;
        QCOMPARE(QFileInfo(output).size(), 0);
        return;
    }
    qInfo().noquote() << QStringLiteral("source %1, MuPDF %2, packed %3 bytes; %4 objects, %5 merged")
                             .arg(QFileInfo(source).size())
                             .arg(QFileInfo(saved).size())
                             .arg(QFileInfo(output).size())
                             .arg(compacted(result)->objects)
                             .arg(compacted(result)->merged);
    // A damaged source MuPDF saves without its pages (unreadablemetadata.pdf) cannot pass.
    QString report;
    // A packed file that qpdf rejects is tolerated only if it rejects MuPDF's rewrite as well. The
    // second run of qpdf happens only when the first one has failed.
    QVERIFY2(qpdfAccepts(output, &report) || !qpdfAccepts(saved), qPrintable(report));
    // From here on the rewrite is the yardstick, not the corpus file, so whatever MuPDF changed
    // while saving is not blamed on the packing.
    QCOMPARE(qpdfPageCount(output), qpdfPageCount(saved));
    QCOMPARE(pdftotext(output), pdftotext(saved));
    QCOMPARE(qpdfDocument(output), qpdfDocument(saved));
    QVERIFY(QFileInfo(output).size() <= QFileInfo(saved).size());
}

// Runs the tests without a GUI application, so no display is needed. The include below brings in
// the moc output, which a Q_OBJECT class defined in a source file needs in order to link.
QTEST_GUILESS_MAIN(TestObjectStreams)
#include "tst_object_streams.moc"
