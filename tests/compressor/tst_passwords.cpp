// Sources that need a password: without one they are locked, a wrong one says so, and the
// user's or the owner's password gives a copy that opens without any, in this process and
// across the engine's, whichever way the source was encrypted. No log line or failure
// carries the password.

#include "compressor/Compressor.h"
#include "tests/compressor/EngineRun.h"
#include "tests/compressor/PDFTools.h"
#include "tests/fixtures/PDFFixtures.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmote;
using namespace quillmote::testing;

namespace {

// Encrypts fixture PDFs with MuPDF or qpdf, copies them through the engine with no password, a
// wrong one or a right one, and inspects the copies with outside tools. `run()` clears the output
// path and then picks the route: `runEngine` in this process, or `runAcross` by way of
// `compressHere`. Both give an `EngineRun`, so the same checks serve either route. `LogCapture`
// replaces the process-wide Qt message handler while it lives and collects into static storage,
// which the last test searches after the capture has ended.
constexpr Compressor::Settings lowSize{96, 0.55};
// Equal to `lowSize` in its first two values; with both flags set, a source may be rewritten with
// its text kept instead of being turned into pictures.
constexpr Compressor::Settings mixedWithText{96, 0.55, true, true};

fixtures::Page textPage(const QByteArray& text) {
    fixtures::Page page;
    page.text = text;
    page.colouredMarker = false;
    return page;
}

// Writes `pages` encrypted by `method`: MuPDF's AES-128, or qpdf's AES-128 or AES-256.
void writeLocked(const QString& path, const std::vector<fixtures::Page>& pages, const QString& method,
                 const QByteArray& user, const QByteArray& owner) {
    if (method == "mupdf aes-128") {
        fixtures::writeEncryptedPDF(path, pages, user, owner);
        return;
    }
    const QString plain = path + ".plain.pdf";
    fixtures::writePDF(plain, pages);
    // qpdf takes the user password first, then the owner's, then the key length; the "--" added
    // below ends the encryption options before the file names.
    QStringList arguments{"--encrypt", QString::fromUtf8(user), QString::fromUtf8(owner)};
    // At 128 bits qpdf uses RC4 unless told to use AES, while 256 bits means AES in any case.
    arguments << (method == "qpdf aes-256" ? QStringList{"256"} : QStringList{"128", "--use-aes=y"});
    const ToolRun run = runTool("qpdf", arguments << "--" << plain << path);
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
}

bool encrypted(const QString& pdf) {
    const ToolRun run = runTool("qpdf", {"--show-encryption", pdf});
    // A failing qpdf counts as encrypted, since it cannot open a file whose user password it was
    // not given. `!encrypted()` therefore needs both a zero exit code and qpdf's own statement.
    return run.exitCode != 0 || !run.output.contains("File is not encrypted");
}

// The engine in its own process, as the programs run it.
EngineRun runAcross(const Compressor::Source& source, const QString& output, Compressor::Settings settings) {
    EngineRun run;
    try {
        run.made = Compressor::compressHere(source, FileHandle::createExclusive(output), settings, {}, {});
        run.pageCount = run.made->pageCount;
    } catch (...) {
        // Kept instead of passed on, so that a failure becomes an outcome to compare. Creating the
        // output is inside the try as well, and `pageCount` stays unset.
        run.error = std::current_exception();
    }
    return run;
}

// Every message of every category, debug ones included, for as long as it lives.
class LogCapture {
public:
    // The rules let through debug messages that are filtered out by default. The handler found in
    // place is remembered, so that the destructor can put it back.
    LogCapture() {
        QLoggingCategory::setFilterRules(QStringLiteral("*=true"));
        previous_ = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules({});
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static QStringList lines() {
        const QMutexLocker locker(&mutex());
        return captured();
    }

private:
    // Qt calls the handler on whichever thread logs, hence the lock. Nothing is handed on to the
    // previous handler, so captured messages are not printed.
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message) {
        const QMutexLocker locker(&mutex());
        captured() << QStringLiteral("%1: %2").arg(QLatin1String(context.category), message);
    }
    static QMutex& mutex() {
        static QMutex m;
        return m;
    }
    // To be used only with the mutex held. The list is not cleared, so a second capture would add
    // to the lines of the first.
    static QStringList& captured() {
        static QStringList lines;
        return lines;
    }

    QtMessageHandler previous_ = nullptr;
};

}  // namespace

class TestPasswords : public QObject {
    Q_OBJECT

private slots:
    void wrongThenRight_data();
    void wrongThenRight();
    void mixedCopyOfAnUnlockedSourceIsNotEncrypted_data();
    void mixedCopyOfAnUnlockedSourceIsNotEncrypted();
    void aPasswordNobodyNeedsChangesNothing();
    void thePasswordIsInNoLogLineOrFailure();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    EngineRun run(bool acrossProcesses, const Compressor::Source& source, const QString& output,
                  Compressor::Settings settings = lowSize) const {
        // A test may run several times into one path, and the output is created exclusively, so a
        // file left by the run before has to go first.
        QFile::remove(output);
        return acrossProcesses ? runAcross(source, output, settings) : runEngine(source, output, settings);
    }

    QTemporaryDir dir_;
};

void TestPasswords::wrongThenRight_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<bool>("acrossProcesses");
    // Five cases, each by both routes. The owner's password is "owner pw" in all of them, so only
    // the row that gives it opens the source as the owner. "Grüße" is 7 bytes in UTF-8 but 5 in
    // PDFDocEncoding, so the umlaut rows give the same bytes to sources locked with different
    // ones.
    for (const bool across : {false, true}) {
        const char* where = across ? "engine process" : "in process";
        QTest::addRow("mupdf aes-128, user password, %s", where)
            << "mupdf aes-128" << QByteArray("user pw") << QByteArray("user pw") << across;
        QTest::addRow("qpdf aes-256, user password, %s", where)
            << "qpdf aes-256" << QByteArray("user pw") << QByteArray("user pw") << across;
        QTest::addRow("qpdf aes-256, owner password, %s", where)
            << "qpdf aes-256" << QByteArray("user pw") << QByteArray("owner pw") << across;
        // qpdf writes an older encryption's password in PDFDocEncoding, AES-256's in UTF-8.
        QTest::addRow("qpdf aes-128, umlauts, %s", where)
            << "qpdf aes-128" << QByteArray("Grüße") << QByteArray("Grüße") << across;
        QTest::addRow("qpdf aes-256, umlauts, %s", where)
            << "qpdf aes-256" << QByteArray("Grüße") << QByteArray("Grüße") << across;
    }
}

void TestPasswords::wrongThenRight() {
    QFETCH(QString, method);
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, given);
    QFETCH(bool, acrossProcesses);
    const QString source = path(QTest::currentDataTag() + QStringLiteral(".pdf"));
    writeLocked(source, {textPage("First"), textPage("Second")}, method, user, "owner pw");
    const QString output = source + ".copy.pdf";

    QCOMPARE(run(acrossProcesses, source, output).outcome(), "failure Locked");
    const EngineRun wrong = run(acrossProcesses, {source, Password::fromUtf8("not it")}, output);
    QCOMPARE(wrong.outcome(), "failure WrongPassword");
    // No page may reach the output before the password is accepted. QFileInfo reports 0 for a
    // missing file too, so either an empty or an absent output passes.
    QCOMPARE(QFileInfo(output).size(), 0);

    const EngineRun right = run(acrossProcesses, {source, Password::fromUtf8(given)}, output);
    QCOMPARE(right.outcome(), "pages 2");
    QVERIFY(!encrypted(output));
    QVERIFY(qpdfAccepts(output));
    QCOMPARE(listedImages(output).size(), 2u);
}

void TestPasswords::mixedCopyOfAnUnlockedSourceIsNotEncrypted_data() {
    QTest::addColumn<bool>("acrossProcesses");
    QTest::newRow("in process") << false;
    QTest::newRow("engine process") << true;
}

// The source rewritten keeps its text as text, and none of its encryption: MuPDF writes it
// decrypted, as the user asked for a copy that needs no password.
void TestPasswords::mixedCopyOfAnUnlockedSourceIsNotEncrypted() {
    QFETCH(bool, acrossProcesses);
    const QString source = path(QStringLiteral("mixed-%1.pdf").arg(acrossProcesses));
    writeLocked(source, {textPage("Secret text"), textPage("More secret text")}, "qpdf aes-256", "user pw",
                "owner pw");
    const QString output = source + ".copy.pdf";
    const EngineRun copy =
        run(acrossProcesses, {source, Password::fromUtf8("user pw")}, output, mixedWithText);
    QCOMPARE(copy.outcome(), "pages 2");
    // `made` is read only after the outcome check, which leaves the test when the copy failed.
    QVERIFY2(copy.made->mixed, qPrintable(copy.made->mixedNote));
    QCOMPARE(copy.made->picturePages, 0);
    QVERIFY(!encrypted(output));
    QVERIFY(qpdfAccepts(output));
    // No password is passed, and the text looked for is that of page 2, so pdftotext has to open
    // the copy freely and get to its last page.
    const ToolRun text = runTool("pdftotext", {output, "-"});
    QVERIFY2(text.output.contains("More secret text"), qPrintable(text.output));
}

// A password goes only to a source that needs one: another opens and is copied as it would
// be without it, one encrypted with an empty user password included, which keeps what its
// encryption restricts by being made pictures only.
void TestPasswords::aPasswordNobodyNeedsChangesNothing() {
    const QString plain = path("plain.pdf");
    fixtures::writePDF(plain, {textPage("Plain")});
    QCOMPARE(run(false, {plain, Password::fromUtf8("spare")}, plain + ".copy.pdf").outcome(), "pages 1");

    const QString ownerOnly = path("owner-only.pdf");
    // With an empty user password the file opens without being asked for one: it is encrypted but
    // not locked, and the owner's password only guards its restrictions.
    writeLocked(ownerOnly, {textPage("Restricted")}, "qpdf aes-256", "", "owner pw");
    const EngineRun copy =
        run(false, {ownerOnly, Password::fromUtf8("spare")}, ownerOnly + ".copy.pdf", mixedWithText);
    QCOMPARE(copy.outcome(), "pages 1");
    // The settings allowed the text to be kept, so a copy of pictures only has to say why in its
    // note.
    QVERIFY(!copy.made->mixed);
    QVERIFY2(copy.made->mixedNote.contains("encrypted"), qPrintable(copy.made->mixedNote));
}

void TestPasswords::thePasswordIsInNoLogLineOrFailure() {
    const QByteArray secret = "s3cret-pw";
    const QByteArray wrongOne = "wr0ng-pw";
    const QString source = path("logged.pdf");
    writeLocked(source, {textPage("Logged")}, "qpdf aes-256", secret, "owner pw");
    QStringList failures;
    {
        const LogCapture capture;
        for (const bool across : {false, true}) {
            const EngineRun wrong = run(across, {source, Password::fromUtf8(wrongOne)}, source + ".copy.pdf");
            QCOMPARE(wrong.outcome(), "failure WrongPassword");
            failures << wrong.failure()->reason;
            QCOMPARE(run(across, {source, Password::fromUtf8(secret)}, source + ".copy.pdf", mixedWithText)
                         .outcome(),
                     "pages 1");
        }
    }
    const QStringList lines = LogCapture::lines() + failures;
    QVERIFY(!lines.isEmpty());
    for (const QString& line : lines) {
        QVERIFY2(!line.contains(QString::fromUtf8(secret)) && !line.contains(QString::fromUtf8(wrongOne)),
                 qPrintable(line));
    }
}

QTEST_GUILESS_MAIN(TestPasswords)
#include "tst_passwords.moc"
