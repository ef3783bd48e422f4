// quillmote-compress as a user runs it: on the whole corpus, with the stored defaults, with
// usage errors, and interrupted or killed in the middle of a file.

#include "tests/fixtures/HostilePDFs.h"
#include "tests/fixtures/PDFFixtures.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Corpus.h"
#include "tests/support/FolderContents.h"
#include "tests/support/TestHome.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The macro must expand to a string literal holding the path of the program under test.
const QString program = QStringLiteral(QUILLMOTE_COMPRESS);

// A temporary file of the form the batch names them, as a run on a file system that cannot
// make files without a name leaves behind when it is killed.
const QString abandoned = QStringLiteral(".Quillmote-partial-0BD1F0C2-5F67-4C8B-9B47-1D0F6E0C9A11");

// The English titles that wholeCorpus accepts in a problem line; a title that is new or reworded
// in the program must be changed here as well.
const QStringList problemTitles{"Original is smaller", "Password required", "Not a PDF",
                                "Cannot read PDF",     "Page too large",    "Disk full"};

}  // namespace

class CliCompress : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestHome> home;
    QString out;

    QString homePath(const QString& relative) const { return home->path(relative); }

    // The default argument is evaluated at each call, so it carries the environment as it stands
    // in the current test, not as it was when the suite started.
    std::unique_ptr<QProcess> launch(
        const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        auto process = std::make_unique<QProcess>();
        // The test's private home is in this process's environment, which the child inherits.
        process->setProcessEnvironment(environment);
        process->start(program, arguments);
        // qFatal ends the whole suite. QVERIFY cannot be used here, because it returns without a
        // value and this helper has to return one.
        if (!process->waitForStarted())
            qFatal("cannot start quillmote-compress");
        return process;
    }
    struct Result {
        // Stays -1 for a run without a usable exit status, a value that no test expects.
        int exitCode = -1;
        QStringList lines;
        QString errors;
    };
    Result run(const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        const auto process = launch(arguments, environment);
        // Two minutes cover the whole run, not one file; wholeCorpus passes all its sources to a
        // single process.
        if (!process->waitForFinished(120000))
            qFatal("quillmote-compress did not finish");
        Result result;
        // QProcess gives no valid exit code after a crash, so a crash becomes -1 and fails any
        // comparison with 0, 1 or 2.
        result.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        // The output ends in a newline, which would leave an empty last piece; skipping empty
        // parts makes the list size equal the number of lines with text.
        result.lines = QString::fromUtf8(process->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        result.errors = QString::fromUtf8(process->readAllStandardError());
        return result;
    }
    // Puts a corpus file under a name of the test's choice, from which the name of the result
    // follows: a.pdf gives a-small.pdf. QFile::copy does not overwrite, so a name can be used once
    // per test.
    QString copyOf(const QString& corpusName, const QString& name) {
        QDir().mkpath(homePath("in"));
        const QString path = homePath("in/" + name);
        QFile::copy(corpus::file(corpusName), path);
        return path;
    }
    // LANGUAGE chooses the translation even where only the C locale is installed.
    static QProcessEnvironment german() {
        // Starts from the current environment so that the private home is kept. LC_ALL takes
        // precedence over LANG and the other LC_ variables, whatever the machine running the suite
        // has set.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LANGUAGE", "de");
        environment.insert("LC_ALL", "C.UTF-8");
        return environment;
    }

    // Starts a long file.
    std::unique_ptr<QProcess> launchLongFile() {
        return launch({"--preset", "high", "--output", out, corpus::file("GeoTopo-komprimiert.pdf")});
    }
    // Waits until the temporary copy of the file that `process` compresses is being written.
    void waitForTemporaryBytes(const QProcess& process) {
        QTRY_VERIFY_WITH_TIMEOUT(temporaryBytes(process) > 0, 30000);
    }
    // The bytes in the temporary files in the output folder that `process` holds open.
    qint64 temporaryBytes(const QProcess& process) const {
        const QString descriptors = QStringLiteral("/proc/%1/fd").arg(process.processId());
        const QString folder = QDir(out).canonicalPath() + u'/';
        qint64 bytes = 0;
        for (const QString& fd :
             QDir(descriptors).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString path = descriptors + u'/' + fd;
            const QString target = QFile::decodeName(
                std::filesystem::read_symlink(QFile::encodeName(path).constData(), ignored).c_str());
            if (target.startsWith(folder + u'#') || target.startsWith(folder + ".Quillmote-partial-"))
                bytes += QFileInfo(path).size();
        }
        return bytes;
    }
    // The engines that `process` runs, as the kernel lists its threads' children.
    static QList<qint64> enginesOf(const QProcess& process) {
        QList<qint64> engines;
        const QString tasks = QStringLiteral("/proc/%1/task").arg(process.processId());
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(tasks + u'/' + task + "/children");
            if (children.open(QIODevice::ReadOnly))
                for (const QByteArray& child : children.readAll().split(' '))
                    if (!child.trimmed().isEmpty())
                        engines << child.trimmed().toLongLong();
        }
        return engines;
    }
    static bool running(qint64 pid) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        return status.open(QIODevice::ReadOnly) && !status.readAll().contains("State:\tZ");
    }
    // The tests' own engine, which misbehaves on the sources that ask it to.
    static QProcessEnvironment probing() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QUILLMOTE_ENGINE", QUILLMOTE_PROBE_ENGINE);
        return environment;
    }
    QString hostile(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(homePath("in"));
        const QString path = homePath("in/" + name);
        quillmote::fixtures::writeBytes(path, bytes);
        return path;
    }
    mutable std::error_code ignored;

private slots:
    // Qt Test calls init before each test function and each data row, so no run sees the files or
    // preferences of an earlier one.
    void init() {
        home = std::make_unique<TestHome>();
        out = home->folder("out");
    }

    // Every file of the corpus ends in a copy or a named problem, and nothing else is left.
    void wholeCorpus() {
        QUILLMOTE_SKIP_WITHOUT_CORPUS();
        QStringList sources;
        // Sorted by name, and the order matters: the loop below pairs output line i with source i.
        for (const QString& name : QDir(corpus::folder()).entryList(QDir::Files, QDir::Name))
            sources << corpus::file(name);
        // Taken before the run, so that the end of the test can show that no source was changed.
        QMap<QString, Untouched> before;
        for (const QString& source : sources)
            before[source] = Untouched::of(source);

        const Result result = run(QStringList{"--preset", "low", "--output", out} + sources);
        QCOMPARE(result.lines.size(), sources.size());
        QStringList copies;
        int problems = 0;
        // Matches a line such as "/out/a-small.pdf  812 KB → 240 KB". Group 1 is the path of the
        // copy; the second word of each size is optional.
        static const QRegularExpression copyLine("^(.+-small\\.pdf)  \\S+( \\S+)? → \\S+( \\S+)?$");
        for (qsizetype i = 0; i < sources.size(); ++i) {
            const QString& line = result.lines[i];
            // Standard output is a pipe here, and a carriage return, which rewrites a line on a
            // terminal, must not get into it.
            QVERIFY2(!line.contains('\r'), qPrintable(line));
            const auto copy = copyLine.match(line);
            if (copy.hasMatch()) {
                QCOMPARE(QFileInfo(copy.captured(1)).path(), out);
                copies << QFileInfo(copy.captured(1)).fileName();
                QProcess check;
                // qpdf must be on the PATH. It exits with 3 for mere warnings, so a copy passes
                // only if qpdf has nothing at all to report.
                check.start("qpdf", {"--check", copy.captured(1)});
                QVERIFY(check.waitForFinished(60000));
                QVERIFY2(check.exitCode() == 0, qPrintable(line));
                continue;
            }
            QVERIFY2(line.startsWith(sources[i] + ": "), qPrintable(line));
            // Skips the source path and the two characters ": ", then keeps the text before the
            // first dash: "Not a PDF — Select a PDF document" gives "Not a PDF".
            const QString title = line.mid(sources[i].size() + 2).section(" — ", 0, 0);
            QVERIFY2(problemTitles.contains(title), qPrintable(line));
            ++problems;
        }
        // The corpus must yield both copies and problems, or one branch of the loop would pass
        // without having been tried.
        QVERIFY(!copies.isEmpty());
        QVERIFY(problems > 0);
        // One problem is enough for status 1, even though other files of the same run were copied.
        QCOMPARE(result.exitCode, 1);
        // Adding the suffix can change the order: "a-z.pdf" sorts before "a.pdf", but
        // "a-small.pdf" sorts before "a-z-small.pdf". The comparison that follows also fails on
        // any file in the folder that no output line named.
        copies.sort();
        QCOMPARE(entries(out), copies);
        for (const QString& source : sources)
            QVERIFY2(Untouched::of(source) == before[source], qPrintable(source));
        QVERIFY(
            result.lines
                .filter(QRegularExpression("libreoffice-writer-password\\.pdf: Password required — "
                                           "Choose an unlocked copy \\(the document needs a password\\)$"))
                .size() == 1);
        QVERIFY(
            result.lines
                .filter(QRegularExpression("LICENSE: Not a PDF — Select a PDF document \\(the file's content "
                                           "type is text/plain\\)$"))
                .size() == 1);
    }

    // A damaged file's line says what MuPDF found wrong, after the advice, and the log says
    // it too.
    void damagedFileSaysWhy() {
        QDir().mkpath(homePath("in"));
        const QString damaged = homePath("in/damaged.pdf");
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The header makes the content look like a PDF, while the object breaks off and no trailer
        // follows. The expected title is therefore "Cannot read PDF" and not "Not a PDF".
        file.write("%PDF-1.4\n1 0 obj <<\n garbage");
        // Closing writes out QFile's buffer; without it the child could find an empty file.
        file.close();

        const Result result = run({"--output", out, damaged});
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.lines.size(), 1);
        // Group 2 captures MuPDF's own reason. The log is then searched for that same text, so the
        // test does not depend on MuPDF's wording.
        static const QRegularExpression line(
            "^(.+): Cannot read PDF — .+ \\(cannot open the document: (.+)\\)$");
        const auto match = line.match(result.lines[0]);
        QVERIFY2(match.hasMatch(), qPrintable(result.lines[0]));
        QCOMPARE(match.captured(1), damaged);
        QVERIFY2(result.errors.contains("quillmote.batch: " + damaged +
                                        ": cannot be read - cannot open the document: " + match.captured(2)),
                 qPrintable(result.errors));
    }

    void everyFileCopied() {
        QUILLMOTE_SKIP_WITHOUT_CORPUS();
        const Result result = run({"--output", out, copyOf("imagemagick-images.pdf", "a.pdf"),
                                   copyOf("grayscale-image.pdf", "b.pdf")});
        // Status 0 requires a copy for each file given, and the lines follow the order of the
        // arguments.
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.lines.size(), 2);
        QVERIFY(result.lines[0].startsWith(QDir(out).filePath("a-small.pdf") + "  "));
        QVERIFY(result.lines[1].startsWith(QDir(out).filePath("b-small.pdf") + "  "));
        QVERIFY(result.lines[1].contains(" KB → "));
        QCOMPARE(entries(out), (QStringList{"a-small.pdf", "b-small.pdf"}));
    }

    // No a.pdf is ever created. Status 2 in those rows thus shows that the arguments are refused
    // before the file is looked for, since a file that fails gives 1.
    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no file") << QStringList();
        QTest::newRow("only options") << QStringList{"--preset", "low"};
        QTest::newRow("preset without a value") << QStringList{"--preset"};
        QTest::newRow("unknown preset") << QStringList{"--preset", "fast", "a.pdf"};
        QTest::newRow("unknown option") << QStringList{"--quality", "a.pdf"};
        QTest::newRow("output without a folder") << QStringList{"a.pdf", "--output"};
        QTest::newRow("empty output") << QStringList{"--output=", "a.pdf"};
    }
    void usageErrors() {
        QFETCH(QStringList, arguments);
        const Result result = run(arguments);
        QCOMPARE(result.exitCode, 2);
        // A usage error writes to standard error only, so a script that reads the output gets no
        // line it could take for a result.
        QVERIFY(result.lines.isEmpty());
        QVERIFY(result.errors.contains("Usage: quillmote-compress [--preset low|balanced|high|custom]"));
    }

    void help() {
        const Result result = run({"--help"});
        QCOMPARE(result.exitCode, 0);
        // Help that was asked for goes to standard output with status 0, unlike the usage text
        // after an error. value(0) gives an empty string when there are no lines, so the check
        // fails instead of reading past the list.
        QVERIFY(result.lines.value(0).startsWith("Usage: quillmote-compress"));
        QVERIFY(result.errors.isEmpty());
    }

    void version() {
        const Result result = run({"--version"});
        QCOMPARE(result.exitCode, 0);
        // The version macro must be a string literal, as it is joined to the text at compile time.
        // Comparing whole lists also rules out a second line.
        QCOMPARE(result.lines, QStringList{QStringLiteral("quillmote-compress " QUILLMOTE_VERSION)});
        QVERIFY(result.errors.isEmpty());
    }

    void germanProblem() {
        QDir().mkpath(homePath("in"));
        const QString notes = homePath("in/notes.txt");
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("plain text\n");
        file.close();

        const Result result = run({"--output", out, notes}, german());
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.lines.size(), 1);
        // Title and advice are translated, while the path in front of them stays as it was given.
        QVERIFY2(result.lines[0].startsWith(notes + ": Keine PDF-Datei — Wählen Sie ein PDF-Dokument"),
                 qPrintable(result.lines[0]));
    }

    void germanHelp() {
        const Result help = run({"--help"}, german());
        QCOMPARE(help.exitCode, 0);
        QVERIFY2(help.lines.value(0).startsWith("Aufruf: quillmote-compress"),
                 qPrintable(help.lines.value(0)));
        const Result usage = run({"--preset", "fast", "a.pdf"}, german());
        QCOMPARE(usage.exitCode, 2);
        // The message is German, but the preset names stay as they must be typed.
        QVERIFY2(
            usage.errors.startsWith("quillmote-compress: --preset erwartet low, balanced, high oder custom"),
            qPrintable(usage.errors));
    }

    // --keep-text keeps the text for this run only; without it the stored switch decides.
    void keepText() {
        QUILLMOTE_SKIP_WITHOUT_CORPUS();
        // A large scan with a line of text: its copy is smaller.
        const QString source = copyOf("base64image.pdf", "text.pdf");
        const auto textOf = [](const QString& pdf) {
            QProcess pdftotext;
            pdftotext.start("pdftotext", {pdf, "-"});
            pdftotext.waitForFinished();
            return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
        };
        const QString sentence = QStringLiteral("Produced with a Trial Version of PDF Annotator");
        QCOMPARE(run({"--output", out, source}).exitCode, 0);
        QCOMPARE(textOf(QDir(out).filePath("text-small.pdf")), QString());
        QCOMPARE(run({"--keep-text", "--output", out, source}).exitCode, 0);
        QVERIFY(textOf(QDir(out).filePath("text-small (2).pdf")).startsWith(sentence));
        QVERIFY(!QFileInfo::exists(homePath(".config/Quillmote/preferences.json")));

        TestHome::writePreferences(R"({"keepText": true})");
        QCOMPARE(run({"--output", out, source}).exitCode, 0);
        QVERIFY(textOf(QDir(out).filePath("text-small (3).pdf")).startsWith(sentence));
    }

    // Without options the run uses the stored preset and folder, exactly as the window does;
    // --output and --preset store nothing.
    void storedDefaults() {
        QUILLMOTE_SKIP_WITHOUT_CORPUS();
        const QString source = copyOf("base64image.pdf", "page.pdf");
        QDir().mkpath(homePath(".config/Quillmote"));
        {
            QFile preferences(homePath(".config/Quillmote/preferences.json"));
            QVERIFY(preferences.open(QIODevice::WriteOnly));
            // The block closes the file, and so writes it to disk, before the program starts. The
            // 2 has to act like --preset high, which the comparison of bytes below checks.
            preferences.write(R"({"quality": 2})");
        }
        const Result stored = run({source});
        QCOMPARE(stored.exitCode, 0);
        const QString inDownloads = homePath("Downloads/page-small.pdf");
        // Holds only for exactly one line: an empty list is compared with a list of one empty
        // string and fails.
        QCOMPARE(stored.lines, QStringList{stored.lines.value(0)});
        QVERIFY(stored.lines[0].startsWith(inDownloads + "  "));

        QCOMPARE(run({"--preset", "high", "--output", out, source}).exitCode, 0);
        // Writes to the folder that already holds page-small.pdf. The existing copy is kept and
        // the new one becomes "page-small (2).pdf".
        QCOMPARE(run({"--preset", "low", "--output", homePath("Downloads"), source}).exitCode, 0);
        QFile high(QDir(out).filePath("page-small.pdf"));
        QFile fromStore(inDownloads);
        QFile low(homePath("Downloads/page-small (2).pdf"));
        QVERIFY(high.open(QIODevice::ReadOnly) && fromStore.open(QIODevice::ReadOnly) &&
                low.open(QIODevice::ReadOnly));
        // Kept in a variable because it is compared twice; a second readAll on the same file would
        // start at its end and return nothing.
        const QByteArray highBytes = high.readAll();
        QCOMPARE(fromStore.readAll(), highBytes);
        // Without this difference the equality above would prove nothing, as it would also hold if
        // presets had no effect. That equality relies on the program writing the same bytes for
        // the same input and preset.
        QVERIFY(low.readAll() != highBytes);

        QFile preferences(homePath(".config/Quillmote/preferences.json"));
        QVERIFY(preferences.open(QIODevice::ReadOnly));
        // Compared byte for byte, so even rewriting the same setting in another layout would fail.
        QCOMPARE(preferences.readAll(), QByteArray(R"({"quality": 2})"));
    }

    // A name that is not valid UTF-8 is the user's as much as any other: its bytes name the
    // file, and the copy follows. QProcess passes its arguments as UTF-8, so a shell in the
    // child's place writes the byte into the argument and execs the program.
    void nameNotUTF8() {
        QUILLMOTE_SKIP_WITHOUT_CORPUS();
        const QByteArray folder = QFile::encodeName(home->folder("in"));
        const std::string name = folder.toStdString() + "/caf\xe9.pdf";
        // Copied through std::filesystem with raw bytes, because the corpus helpers work with
        // QString, which cannot carry the byte 0xE9 on its own.
        std::filesystem::copy_file(QFile::encodeName(corpus::file("grayscale-image.pdf")).toStdString(),
                                   name);
        QProcess process;
        // After -c and the script, the arguments become $0 (the program), $1 (the output folder)
        // and $2 (the input folder). printf turns octal 351 into the byte 0xE9, the one in the
        // name above. exec replaces the shell, so the exit status read below is the program's.
        process.start("/bin/sh", {"-c", R"sh(exec "$0" --output "$1" "$2/$(printf 'caf\351.pdf')")sh",
                                  program, out, QFile::decodeName(folder)});
        QVERIFY(process.waitForStarted());
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(process.exitCode() == 0, qPrintable(errors));
        const QStringList lines =
            QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        const QStringList copies = QDir(out).entryList(QDir::Files);
        QCOMPARE(copies.size(), 1);
        // Only the start and the end are checked, as this QString cannot show faithfully what
        // stands for the odd byte between them.
        QVERIFY2(copies.first().startsWith("caf") && copies.first().endsWith("-small.pdf"),
                 qPrintable(copies.first()));
        QVERIFY2(lines.first().startsWith(QDir(out).filePath(copies.first())), qPrintable(lines.first()));
        // QTemporaryDir cannot remove a name that does not survive a QString.
        QVERIFY(std::filesystem::remove(name));
    }

    // The message and the log name the folder given, never the stored one (Downloads).
    void outputFolderMissing_data() {
        QTest::addColumn<QString>("given");
        QTest::newRow("folder") << "nowhere";
        // Both rows expect the name "nowhere" in the messages; taking the text after the last
        // slash would give an empty name here.
        QTest::newRow("folder with a slash") << "nowhere/";
    }
    void outputFolderMissing() {
        QFETCH(QString, given);
        QUILLMOTE_SKIP_WITHOUT_CORPUS();
        const Result result = run({"--output", homePath(given), copyOf("grayscale-image.pdf", "a.pdf")});
        QCOMPARE(result.exitCode, 1);
        // The folder fails before there is a result to report, so not even a problem line for
        // a.pdf is printed.
        QVERIFY(result.lines.isEmpty());
        QVERIFY2(result.errors.contains(
                     QString::fromUtf8("Couldn’t Save PDF: “a.pdf” couldn’t be saved to “nowhere”.")),
                 qPrintable(result.errors));
        QVERIFY2(result.errors.contains("quillmote.batch: cannot open the output folder nowhere - "),
                 qPrintable(result.errors));
        QVERIFY2(!result.errors.contains("Downloads"), qPrintable(result.errors));
    }

    // Ctrl-C, SIGTERM and SIGHUP end the run after the page in hand and remove the temporary
    // file; the exit status is the shell's for the signal.
    void interrupted_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("Ctrl-C") << SIGINT << 130;
        QTest::newRow("SIGTERM, as from kill or timeout") << SIGTERM << 143;
        QTest::newRow("SIGHUP, as from a closed terminal") << SIGHUP << 129;
    }
    void interrupted() {
        QFETCH(int, signal);
        QFETCH(int, exitCode);
        QUILLMOTE_SKIP_WITHOUT_CORPUS();
        const auto process = launchLongFile();
        waitForTemporaryBytes(*process);
        QVERIFY(signalChild(*process, signal));
        QVERIFY(process->waitForFinished(60000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), exitCode);
        QCOMPARE(entries(out), QStringList());
    }

    // A run killed outright leaves nothing of the file in progress, whose copy had no name yet,
    // and its engine goes with it. A temporary file that a run left where files could not be
    // made without a name is removed by the next batch there, and nothing else.
    void killedThenNextBatch() {
        QUILLMOTE_SKIP_WITHOUT_CORPUS();
        const QStringList decoys{"keep.txt", ".Quillmote-partia", "GeoTopo-small.pdf"};
        for (const QString& name : decoys) {
            QFile file(QDir(out).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep");
        }
        const auto process = launchLongFile();
        waitForTemporaryBytes(*process);
        const QList<qint64> engines = enginesOf(*process);
        QCOMPARE(engines.size(), 1);
        QVERIFY(signalChild(*process, SIGKILL));
        QVERIFY(process->waitForFinished(60000));
        QCOMPARE(entries(out).size(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(!running(engines.first()), 10000);
        QFile left(QDir(out).filePath(abandoned));
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.close();

        const Result next = run({"--output", out, copyOf("grayscale-image.pdf", "next.pdf")});
        QCOMPARE(next.exitCode, 0);
        QCOMPARE(entries(out),
                 (QStringList{".Quillmote-partia", "GeoTopo-small.pdf", "keep.txt", "next-small.pdf"}));
        for (const QString& name : decoys) {
            QFile file(QDir(out).filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("keep"));
        }
    }

    // A source that takes the engine's memory or crashes it is a problem of its own; the
    // batch goes on with the next file, and nothing else is left in the folder.
    void hostileFilesAreProblemsAndTheBatchGoesOn() {
        QUILLMOTE_SKIP_WITHOUT_CORPUS();
        const Result result =
            run({"--output", out, hostile("tree.pdf", quillmote::fixtures::pageTreeClaiming(9'999'999'999)),
                 hostile("crash.pdf", quillmote::fixtures::engineProbe("crash")),
                 hostile("memory.pdf", quillmote::fixtures::engineProbe("allocate")),
                 copyOf("grayscale-image.pdf", "next.pdf")},
                probing());
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.lines.size(), 4);
        QVERIFY2(result.lines[0].contains("tree.pdf: Cannot read PDF"), qPrintable(result.lines[0]));
        QVERIFY2(
            result.lines[1].contains("crash.pdf: Cannot read PDF") && result.lines[1].contains("SIGSEGV"),
            qPrintable(result.lines[1]));
        QVERIFY2(
            result.lines[2].contains("memory.pdf: Cannot read PDF") && result.lines[2].contains("1024 MB"),
            qPrintable(result.lines[2]));
        QVERIFY2(result.lines[3].contains("next-small.pdf"), qPrintable(result.lines[3]));
        QCOMPARE(entries(out), QStringList{"next-small.pdf"});
    }

    // Ctrl-C and SIGTERM reach an engine that is still opening its document (and never looks
    // for a stop while it does): it is killed, and nothing is left.
    void interruptedWhileOpening_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("Ctrl-C") << SIGINT << 130;
        QTest::newRow("SIGTERM") << SIGTERM << 143;
    }
    void interruptedWhileOpening() {
        QFETCH(int, signal);
        QFETCH(int, exitCode);
        const auto process = launch(
            {"--output", out, hostile("deaf.pdf", quillmote::fixtures::engineProbe("hang"))}, probing());
        QTRY_COMPARE_WITH_TIMEOUT(enginesOf(*process).size(), 1, 30000);
        const qint64 engine = enginesOf(*process).first();
        QVERIFY(signalChild(*process, signal));
        QVERIFY(process->waitForFinished(30000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), exitCode);
        QCOMPARE(entries(out), QStringList());
        QVERIFY(!running(engine));
    }
};

// Runs the tests on a QCoreApplication, so the suite needs no display.
QTEST_GUILESS_MAIN(CliCompress)
#include "cli_compress.moc"
