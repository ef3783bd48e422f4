// quillmote-compress as a user runs it: what goes to which stream with which exit status, on
// the whole corpus, with the stored defaults, in German, and interrupted or killed in the
// middle of a file.

#include "tests/fixtures/EngineFixtures.h"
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

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Runs the command-line program as a child process in a private home and judges it from outside:
// by its two streams, its exit status and the files left in the output folder. init() renews the
// home and the output folder before each test and data row, and the helpers build on both. run()
// waits for the end and returns the streams split into lines, while launch() hands back the live
// process for tests that write to its input or signal it. The tests that send signals first read
// /proc to see how far the program has got, so they need Linux.
const QString program = QStringLiteral(QUILLMOTE_COMPRESS);

// A temporary file of the form the batch names them, as a run on a file system that cannot
// make files without a name leaves behind when it is killed.
const QString abandoned = QStringLiteral(".Quillmote-partial-0BD1F0C2-5F67-4C8B-9B47-1D0F6E0C9A11");

// The titles wholeCorpus() accepts, compared exactly. Titles that only other tests provoke, such
// as "Wrong password" or "File does not exist", are absent on purpose of the comparison: a corpus
// file that ends in one of them fails the test.
const QStringList problemTitles{"Original is smaller", "Password required", "Not a PDF",
                                "Cannot read PDF",     "Page too large",    "Disk full"};

}  // namespace

// Qt Test runs the private slots in the order of their declaration and feeds a slot the rows of
// the slot with the same name plus _data. The helpers therefore stand in the plain private
// section: as slots without parameters they would be taken for tests.
class CliCompress : public QObject {
    Q_OBJECT

private:
    // Null until the first init(). Qt Test calls a _data slot before init() runs for its rows, so
    // data rows must not use homePath() or out; they carry placeholders such as "{in}", which the
    // test itself replaces.
    std::unique_ptr<TestHome> home;
    QString out;

    QString homePath(const QString& relative) const { return home->path(relative); }

    // The default environment is read anew at each call, so it holds what is set in this process
    // at that moment. The caller owns the process. Destroying a QProcess kills a child that still
    // runs and waits for it, so a test that fails halfway does not leave its program running.
    std::unique_ptr<QProcess> launch(
        const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        auto process = std::make_unique<QProcess>();
        // The test's private home is in this process's environment, which the child inherits.
        process->setProcessEnvironment(environment);
        process->start(program, arguments);
        // QVERIFY contains a plain return and cannot stand in a function that returns a value, so
        // a failed start aborts the whole test program through qFatal.
        if (!process->waitForStarted())
            qFatal("cannot start quillmote-compress");
        return process;
    }
    // An exitCode of -1 means that the program did not end by itself. No expected status is
    // negative, so a crash cannot pass for one of them.
    struct Result {
        int exitCode = -1;
        QStringList lines;  // standard output's
        QString errors;
        QStringList errorLines;
    };
    // Runs the program to its end, for at most two minutes. The two streams are read through
    // separate channels, so the order of lines within each is known but not the order between
    // them; tests can compare each stream only by itself.
    Result run(const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        const auto process = launch(arguments, environment);
        if (!process->waitForFinished(120000))
            qFatal("quillmote-compress did not finish");
        Result result;
        // QProcess gives a meaningful exit code only after a normal exit, so a death by signal is
        // turned into -1 here.
        result.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        // Empty parts are dropped, which removes the one after the final line end but also hides
        // blank lines: "a\n\nb\n" gives two lines. A test that must see blank lines has to look at
        // the raw text, as errors keeps it for standard error.
        result.lines = QString::fromUtf8(process->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        result.errors = QString::fromUtf8(process->readAllStandardError());
        result.errorLines = result.errors.split('\n', Qt::SkipEmptyParts);
        return result;
    }
    // Puts a corpus file under a name of the test's choosing, so that the name of the copy can be
    // foretold: "a.pdf" gives "a-small.pdf". QFile::copy does not overwrite, so a name can be used
    // once in each home.
    QString copyOf(const QString& corpusName, const QString& name) {
        QDir().mkpath(homePath("in"));
        const QString path = homePath("in/" + name);
        QFile::copy(corpus::file(corpusName), path);
        return path;
    }
    // LANGUAGE chooses the translation even where only the C locale is installed.
    static QProcessEnvironment german() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LANGUAGE", "de");
        // LC_ALL outranks LANG and the other LC_ variables, so the locale of whoever runs the
        // tests has no influence. Its UTF-8 encoding fits run(), which decodes both streams as
        // UTF-8.
        environment.insert("LC_ALL", "C.UTF-8");
        return environment;
    }

    // Starts a long file.
    std::unique_ptr<QProcess> launchLongFile() {
        // The preset and the output folder are given outright, so neither depends on stored
        // preferences. The signal tests need a source that takes long enough to be caught in the
        // middle.
        return launch({"--preset", "high", "--output", out, corpus::file("GeoTopo-komprimiert.pdf")});
    }
    // Waits until the temporary copy of the file that `process` compresses is being written.
    void waitForTemporaryBytes(const QProcess& process) {
        // The test macro polls the condition and gives up after 30 seconds. Waiting for bytes, not
        // just for an open file, means that writing has begun when a test sends its signal.
        QTRY_VERIFY_WITH_TIMEOUT(temporaryBytes(process) > 0, 30000);
    }
    // The bytes in the temporary files in the output folder that `process` holds open.
    qint64 temporaryBytes(const QProcess& process) const {
        // Linux shows each open descriptor of a process as a link in this folder. Looking there
        // finds a temporary file even when it has no name in the output folder and a listing of
        // that folder would miss it.
        const QString descriptors = QStringLiteral("/proc/%1/fd").arg(process.processId());
        // The kernel gives link targets as resolved paths. Without canonicalPath() a temporary
        // folder reached through a symbolic link would never match the prefix. The slash at the
        // end keeps a neighbour such as "out2" from matching.
        const QString folder = QDir(out).canonicalPath() + u'/';
        qint64 bytes = 0;
        // QDir leaves out links whose target does not exist unless System is asked for. A file
        // without a name has just such a link, since its target reads like "/…/out/#1234
        // (deleted)".
        for (const QString& fd :
             QDir(descriptors).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString path = descriptors + u'/' + fd;
            // A descriptor can be closed between the listing and this call. The overload with an
            // error code then returns an empty path instead of throwing, and an empty target
            // matches neither prefix below.
            const QString target = QFile::decodeName(
                std::filesystem::read_symlink(QFile::encodeName(path).constData(), ignored).c_str());
            // The first prefix is how Linux shows a file made without a name, the second is the
            // named form used where such files cannot be made. The size is asked of the link under
            // /proc, not of the target's text, because that text need not name an existing file.
            if (target.startsWith(folder + u'#') || target.startsWith(folder + ".Quillmote-partial-"))
                bytes += QFileInfo(path).size();
        }
        return bytes;
    }
    // The engines that `process` runs, as the kernel lists its threads' children.
    static QList<qint64> enginesOf(const QProcess& process) {
        QList<qint64> engines;
        const QString tasks = QStringLiteral("/proc/%1/task").arg(process.processId());
        // The kernel lists a child under the thread that started it, so all threads have to be
        // visited: an engine started from a worker thread is missing from the main thread's list.
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile children(tasks + u'/' + task + "/children");
            if (children.open(QIODevice::ReadOnly))
                for (const QByteArray& child : children.readAll().split(' '))
                    if (!child.trimmed().isEmpty())
                        engines << child.trimmed().toLongLong();
        }
        return engines;
    }
    // A process that has ended but has not been collected by its parent still has a status file,
    // with state Z. It counts as not running, as does a process whose file can no longer be
    // opened.
    static bool running(qint64 pid) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        return status.open(QIODevice::ReadOnly) && !status.readAll().contains("State:\tZ");
    }
    // The tests' own engine, which misbehaves on the sources that ask it to.
    static QProcessEnvironment probing() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The setting goes for the whole run, so ordinary sources in the same batch pass through
        // the probe engine too.
        environment.insert("QUILLMOTE_ENGINE", QUILLMOTE_PROBE_ENGINE);
        return environment;
    }
    // Writes the bytes as a source in the home and returns its path. A name already in use is not
    // checked for, so each source of a test needs its own.
    QString hostile(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(homePath("in"));
        const QString path = homePath("in/" + name);
        quillmote::fixtures::writeBytes(path, bytes);
        return path;
    }
    // Takes the error of read_symlink, which nobody reads. It is mutable because temporaryBytes()
    // is const.
    mutable std::error_code ignored;

private slots:
    // Qt Test calls this before each test function and, for tests with data, before each row.
    // Copies, numbered names and stored preferences of one row therefore never reach the next.
    void init() {
        home = std::make_unique<TestHome>();
        out = home->folder("out");
    }

    // Every file of the corpus ends in a copy or a named problem, and nothing else is left.
    void wholeCorpus() {
        QUILLMOTE_SKIP_WITHOUT_CORPUS();
        QStringList sources;
        for (const QString& name : QDir(corpus::folder()).entryList(QDir::Files, QDir::Name))
            sources << corpus::file(name);
        // The state of each source is recorded before the run, so that the comparison at the end
        // can show that compressing changed none of them.
        QMap<QString, Untouched> before;
        for (const QString& source : sources)
            before[source] = Untouched::of(source);

        const Result result = run(QStringList{"--preset", "low", "--output", out} + sources);
        // Each source in its turn: its problem next on standard error, or its copy next on
        // standard output.
        QCOMPARE(result.lines.size() + result.errorLines.size(), sources.size());
        // The two counts are also the positions of the next unread line in each stream. With
        // sources A, B and C, where only B fails, A does not match errorLines[0] and takes
        // lines[0]; B matches errorLines[0] and moves problems to 1; C finds no error line left,
        // since value() gives an empty string past the end, and takes lines[1].
        QStringList copies;
        int problems = 0;
        // The path is followed by two spaces and the sizes before and after, each of one or two
        // words, as in "12 KB → 8 KB". The name has to end in "-small.pdf", so a numbered name
        // such as "a-small (2).pdf" fails: in an empty folder no name may be taken already.
        static const QRegularExpression copyLine("^(.+-small\\.pdf)  \\S+( \\S+)? → \\S+( \\S+)?$");
        for (const QString& source : sources) {
            const QString problem = result.errorLines.value(problems);
            if (problem.startsWith(source + ": ")) {
                // Drops the path with its colon and space, then keeps what stands before the first
                // dash: "/c/LICENSE: Not a PDF — Select a PDF document" leaves "Not a PDF".
                const QString title = problem.mid(source.size() + 2).section(" — ", 0, 0);
                QVERIFY2(problemTitles.contains(title), qPrintable(problem));
                ++problems;
                continue;
            }
            const QString line = result.lines.value(copies.size());
            QVERIFY2(!line.contains('\r'), qPrintable(line));
            const auto copy = copyLine.match(line);
            QVERIFY2(copy.hasMatch(), qPrintable(source + ": " + line));
            QCOMPARE(QFileInfo(copy.captured(1)).path(), out);
            copies << QFileInfo(copy.captured(1)).fileName();
            QProcess check;
            check.start("qpdf", {"--check", copy.captured(1)});
            QVERIFY(check.waitForFinished(60000));
            QVERIFY2(check.exitCode() == 0, qPrintable(line));
        }
        QVERIFY(!copies.isEmpty());
        // One problem is enough for exit status 1, so the corpus must hold at least one file that
        // fails for the next comparison to be right. At least one copy is demanded too, or a run
        // that refuses everything could pass.
        QVERIFY(problems > 0);
        QCOMPARE(result.exitCode, 1);
        // The order of the sources is not the order of the copies. "a-z.pdf" sorts before "a.pdf",
        // since a hyphen precedes a dot, yet "a-small.pdf" sorts before "a-z-small.pdf".
        copies.sort();
        QCOMPARE(entries(out), copies);
        for (const QString& source : sources)
            QVERIFY2(Untouched::of(source) == before[source], qPrintable(source));
        QVERIFY(
            result.errorLines
                .filter(QRegularExpression(
                    "libreoffice-writer-password\\.pdf: Password required — "
                    "Give it on standard input with --password-stdin \\(the document needs a password\\)$"))
                .size() == 1);
        QVERIFY(
            result.errorLines
                .filter(QRegularExpression("LICENSE: Not a PDF — Select a PDF document \\(the file's content "
                                           "type is text/plain\\)$"))
                .size() == 1);
    }

    // A damaged file's line says what MuPDF found wrong, after the advice, and the log, when
    // asked for, says it too.
    void damagedFileSaysWhy() {
        QDir().mkpath(homePath("in"));
        const QString damaged = homePath("in/damaged.pdf");
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n1 0 obj <<\n garbage");
        file.close();

        const Result result = run({"--verbose", "--output", out, damaged});
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.lines.isEmpty());
        // Exactly two lines: the log's comes while the file is handled, the problem's after it,
        // and the indexes below rely on that order.
        QCOMPARE(result.errorLines.size(), 2);
        static const QRegularExpression line(
            "^(.+): Cannot read PDF — .+ \\(cannot open the document: (.+)\\)$");
        const auto match = line.match(result.errorLines[1]);
        QVERIFY2(match.hasMatch(), qPrintable(result.errors));
        QCOMPARE(match.captured(1), damaged);
        // The reason is taken from the problem's line and expected again in the log's. MuPDF's
        // wording can thus change without breaking the test, but the two lines have to agree on
        // it.
        QCOMPARE(result.errorLines[0],
                 "quillmote.batch: " + damaged +
                     ": cannot be read - cannot open the document: " + match.captured(2));
    }

    // When each source gives a copy the exit status is 0, and the lines follow the order of the
    // arguments.
    void everyFileCopied() {
        QUILLMOTE_SKIP_WITHOUT_CORPUS();
        const Result result = run({"--output", out, copyOf("imagemagick-images.pdf", "a.pdf"),
                                   copyOf("grayscale-image.pdf", "b.pdf")});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.lines.size(), 2);
        QVERIFY(result.lines[0].startsWith(QDir(out).filePath("a-small.pdf") + "  "));
        QVERIFY(result.lines[1].startsWith(QDir(out).filePath("b-small.pdf") + "  "));
        QVERIFY(result.lines[1].contains(" KB → "));
        QCOMPARE(entries(out), (QStringList{"a-small.pdf", "b-small.pdf"}));
    }

    // Copies on standard output, problems on standard error, one line each, and the log only
    // when asked for. "{in}" stands for the folder of the sources, "{out}" for the output
    // folder, "{home}" for the home; a line of standard output is given by its start, since
    // the sizes follow.
    void streams_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("loggingRules");  // QT_LOGGING_RULES
        QTest::addColumn<bool>("german");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("output");
        QTest::addColumn<QStringList>("errors");
        const QString notPDF =
            "{in}/notes.txt: Not a PDF — Select a PDF document (the file's content type is "
            "text/plain)";
        const QString notPDFLogged =
            "quillmote.batch: {in}/notes.txt: not a PDF - the file's content type is "
            "text/plain";
        const QString hint = QString::fromUtf8("Try “quillmote-compress --help” for more.");
        // A usage error is always these two lines, the message and the hint, and goes with exit
        // status 2; problems with files or folders give 1. The rows for it name "a.pdf", which
        // does not exist, and still expect no line about it: the arguments are judged before any
        // source is looked at.
        const auto usage = [&hint](const QString& message) {
            return QStringList{"quillmote-compress: " + message, hint};
        };
        const QStringList none;

        QTest::newRow("a copy") << QStringList{"--output", "{out}", "{in}/a.pdf"} << "" << false << 0
                                << QStringList{"{out}/a-small.pdf  "} << none;
        QTest::newRow("a problem") << QStringList{"--output", "{out}", "{in}/notes.txt"} << "" << false << 1
                                   << none << QStringList{notPDF};
        QTest::newRow("a copy and a problem")
            << QStringList{"--output", "{out}", "{in}/notes.txt", "{in}/a.pdf"} << "" << false << 1
            << QStringList{"{out}/a-small.pdf  "} << QStringList{notPDF};
        QTest::newRow("a missing file")
            << QStringList{"--output", "{out}", "{in}/missing.pdf"} << "" << false << 1 << none
            << QStringList{
                   "{in}/missing.pdf: File does not exist — Check its name "
                   "and folder"};
        QTest::newRow("--verbose adds the log")
            << QStringList{"--verbose", "--output", "{out}", "{in}/notes.txt"} << "" << false << 1 << none
            << QStringList{notPDFLogged, notPDF};
        QTest::newRow("the logging rules add the log")
            << QStringList{"--output", "{out}", "{in}/notes.txt"} << "quillmote.batch.warning=true" << false
            << 1 << none << QStringList{notPDFLogged, notPDF};
        // notes.txt would be a problem of its own, yet only the folder is reported: an unusable
        // output folder ends the run before the first source.
        QTest::newRow("a missing output folder")
            << QStringList{"--output", "{home}/nowhere", "{in}/notes.txt"} << "" << false << 1 << none
            << QStringList{
                   QString::fromUtf8("quillmote-compress: The folder “{home}/nowhere” does not exist.")};
        // The folder is quoted as the user wrote it, with the slash at its end. The row also
        // covers the form of the option with an equals sign.
        QTest::newRow("a missing output folder, as typed")
            << QStringList{"--output={home}/nowhere/", "{in}/notes.txt"} << "" << false << 1 << none
            << QStringList{
                   QString::fromUtf8("quillmote-compress: The folder “{home}/nowhere/” does not exist.")};
        QTest::newRow("an output file")
            << QStringList{"--output", "{in}/notes.txt", "{in}/notes.txt"} << "" << false << 1 << none
            << QStringList{QString::fromUtf8("quillmote-compress: “{in}/notes.txt” is not a folder.")};

        QTest::newRow("no file") << QStringList() << "" << false << 2 << none << usage("no PDF given");
        QTest::newRow("only options")
            << QStringList{"--preset", "low"} << "" << false << 2 << none << usage("no PDF given");
        const QString presets = "--preset takes low, balanced, high or custom";
        QTest::newRow("preset without a value")
            << QStringList{"--preset"} << "" << false << 2 << none << usage(presets);
        QTest::newRow("unknown preset")
            << QStringList{"--preset", "fast", "a.pdf"} << "" << false << 2 << none << usage(presets);
        QTest::newRow("unknown option") << QStringList{"--quality", "a.pdf"} << "" << false << 2 << none
                                        << usage("unknown option --quality");
        QTest::newRow("output without a folder") << QStringList{"a.pdf", "--output"} << "" << false << 2
                                                 << none << usage("--output takes a folder");
        QTest::newRow("empty output") << QStringList{"--output=", "a.pdf"} << "" << false << 2 << none
                                      << usage("--output takes a folder");
        const QString sizes = "--target-size takes a size, such as 5MB";
        QTest::newRow("size without a value")
            << QStringList{"a.pdf", "--target-size"} << "" << false << 2 << none << usage(sizes);
        QTest::newRow("empty size") << QStringList{"--target-size=", "a.pdf"} << "" << false << 2 << none
                                    << usage(sizes);
        // Builds the message from the size as typed and the reason: sizeError("MB", …) expects
        // “MB” in quotes after --target-size, then the reason, then the usual hint.
        const auto sizeError = [&usage](const char* size, const char* error) {
            return usage(QString::fromUtf8("--target-size “%1”: %2").arg(size, QString::fromUtf8(error)));
        };
        QTest::newRow("size without a number")
            << QStringList{"--target-size", "MB", "a.pdf"} << "" << false << 2 << none
            << sizeError("MB", "Write a number and a unit, such as 5 MB.");
        QTest::newRow("negative size") << QStringList{"--target-size=-2MB", "a.pdf"} << "" << false << 2
                                       << none << sizeError("-2MB", "A size cannot be negative.");
        // A zero without a unit is refused for being zero, not for lacking the unit.
        QTest::newRow("zero size") << QStringList{"--target-size", "0", "a.pdf"} << "" << false << 2 << none
                                   << sizeError("0", "A size must be more than zero.");
        // The unit is quoted without the number and the space before it: "5 MBB" is answered with
        // “MBB”.
        QTest::newRow("size in an unknown unit")
            << QStringList{"--target-size", "5 MBB", "a.pdf"} << "" << false << 2 << none
            << sizeError("5 MBB", "Unknown unit “MBB”; use KB, MB or GB.");
        QTest::newRow("size with a decimal comma")
            << QStringList{"--target-size", "2,5MB", "a.pdf"} << "" << false << 2 << none
            << sizeError("2,5MB", "Write decimals with a point, such as 2.5 MB.");
        QTest::newRow("size too small")
            << QStringList{"--target-size", "5KB", "a.pdf"} << "" << false << 2 << none
            << sizeError("5KB", "Too small for a readable PDF: at least 10 KB.");
        QTest::newRow("size too large") << QStringList{"--target-size", "5000GB", "a.pdf"} << "" << false << 2
                                        << none << sizeError("5000GB", "Too large: at most 1 TB.");
        // The size is valid here, so the run gets past it to the next complaint, the missing file.
        // The rows above show that a bad size is reported first even when a file is named.
        QTest::newRow("a size, no file")
            << QStringList{"--target-size", "2.5MB"} << "" << false << 2 << none << usage("no PDF given");

        // Every word in German, the details in English left to the log.
        QTest::newRow("German: a problem")
            << QStringList{"--output", "{out}", "{in}/notes.txt"} << "" << true << 1 << none
            << QStringList{
                   QString::fromUtf8("{in}/notes.txt: Keine PDF-Datei — Wählen Sie ein PDF-Dokument")};
        QTest::newRow("German: a missing file")
            << QStringList{"--output", "{out}", "{in}/missing.pdf"} << "" << true << 1 << none
            << QStringList{QString::fromUtf8("{in}/missing.pdf: Datei existiert nicht — Prüfen Sie Namen und "
                                             "Ordner")};
        QTest::newRow("German: an output file")
            << QStringList{"--output", "{in}/notes.txt", "{in}/notes.txt"} << "" << true << 1 << none
            << QStringList{QString::fromUtf8("quillmote-compress: „{in}/notes.txt“ ist kein Ordner.")};
        QTest::newRow("German: a missing output folder")
            << QStringList{"--output", "{home}/nirgends", "{in}/notes.txt"} << "" << true << 1 << none
            << QStringList{
                   QString::fromUtf8("quillmote-compress: Der Ordner „{home}/nirgends“ existiert nicht.")};
        QTest::newRow("German: a usage error")
            << QStringList{"--preset", "fast", "a.pdf"} << "" << true << 2 << none
            << QStringList{
                   QString::fromUtf8("quillmote-compress: --preset erwartet low, balanced, high oder custom"),
                   QString::fromUtf8("Mehr dazu mit „quillmote-compress --help“.")};
        QTest::newRow("German: a size too small")
            << QStringList{"--target-size", "5KB", "a.pdf"} << "" << true << 2 << none
            << QStringList{QString::fromUtf8(
                               "quillmote-compress: --target-size „5KB“: Zu klein für ein lesbares PDF: "
                               "mindestens 10 kB."),
                           QString::fromUtf8("Mehr dazu mit „quillmote-compress --help“.")};
    }
    void streams() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, loggingRules);
        QFETCH(bool, german);
        QFETCH(int, exitCode);
        QFETCH(QStringList, output);
        QFETCH(QStringList, errors);
        const QString in = home->folder("in");
        // Only the rows that compress a.pdf need the corpus; the others, usage errors among them,
        // run without it. The comparison is with the whole placeholder, so a bare "a.pdf" does not
        // count.
        if (arguments.contains("{in}/a.pdf")) {
            QUILLMOTE_SKIP_WITHOUT_CORPUS();
            copyOf("grayscale-image.pdf", "a.pdf");
        }
        QFile notes(QDir(in).filePath("notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("plain text\n");
        notes.close();
        // Takes the list by value, because replaceInStrings changes it in place and the row's own
        // lists are needed as they are. The path of the home itself ends in a slash, which is cut
        // off so that "{home}/nowhere" gets one slash and matches the message to the letter.
        const auto placed = [&](QStringList lines) {
            lines.replaceInStrings("{in}", in).replaceInStrings("{out}", out);
            return lines.replaceInStrings("{home}", homePath({}).chopped(1));
        };
        // The class name is needed because the row's bool of the same name hides the function.
        QProcessEnvironment environment =
            german ? CliCompress::german() : QProcessEnvironment::systemEnvironment();
        // Rules inherited from the tester's shell could add log lines or silence them, and
        // standard error is compared line by line.
        environment.remove("QT_LOGGING_RULES");
        if (!loggingRules.isEmpty())
            environment.insert("QT_LOGGING_RULES", loggingRules);

        const Result result = run(placed(arguments), environment);
        QCOMPARE(result.errorLines, placed(errors));
        // The count comes first because the loop indexes the program's lines by the expected ones.
        QCOMPARE(result.lines.size(), output.size());
        for (qsizetype i = 0; i < output.size(); ++i)
            QVERIFY2(result.lines[i].startsWith(placed(output)[i]), qPrintable(result.lines[i]));
        QCOMPARE(result.exitCode, exitCode);
    }

    // One line of standard input is the password, tried on each file that needs one; the
    // password is in no line of either stream, the log's and the engine's included.
    void passwordFromStandardInput_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("output");
        QTest::addColumn<QStringList>("errors");
        const QString hint = QString::fromUtf8("Try “quillmote-compress --help” for more.");
        const QStringList none;
        const QString unlocked = QStringLiteral("(Not password-protected)");
        const QStringList locked{"--password-stdin", "--output", "{out}", "{in}/locked.pdf"};
        QTest::newRow("the right one") << QByteArray("Grüße\n") << locked << 0
                                       << QStringList{"{out}/locked-small.pdf  " + unlocked} << none;
        // The end of the input ends the password as well as a line end does.
        QTest::newRow("without a line end") << QByteArray("Grüße") << locked << 0
                                            << QStringList{"{out}/locked-small.pdf  " + unlocked} << none;
        QTest::newRow("a wrong one")
            << QByteArray("Gruesse\n") << locked << 1 << none
            << QStringList{
                   QString::fromUtf8("{in}/locked.pdf: Wrong password — The password on standard input "
                                     "does not open it (the password given does not open it)")};
        // The one line of input has to serve both locked files, so the program must keep it after
        // the first. The open file's line carries no remark, since there was no protection to
        // lose.
        QTest::newRow("tried on each file that needs one")
            << QByteArray("Grüße\n")
            << QStringList{"--password-stdin", "--output",      "{out}",
                           "{in}/locked.pdf",  "{in}/open.pdf", "{in}/locked-too.pdf"}
            << 0
            << QStringList{"{out}/locked-small.pdf  " + unlocked, "{out}/open-small.pdf  ",
                           "{out}/locked-too-small.pdf  " + unlocked}
            << none;
        QTest::newRow("none given") << QByteArray() << QStringList{"--output", "{out}", "{in}/locked.pdf"}
                                    << 1 << none
                                    << QStringList{QString::fromUtf8(
                                           "{in}/locked.pdf: Password required — Give it on standard input "
                                           "with --password-stdin (the document needs a password)")};
        const QStringList noPassword{"quillmote-compress: --password-stdin: standard input holds no password",
                                     hint};
        QTest::newRow("standard input empty") << QByteArray() << locked << 2 << none << noPassword;
        // Only the first line counts. The right password on the second is ignored, and an empty
        // first line is the same as none.
        QTest::newRow("an empty line") << QByteArray("\nGrüße\n") << locked << 2 << none << noPassword;
        // The option is refused as a usage error, and the message must not repeat its value: the
        // check for secrets at the end of the test covers this row too.
        QTest::newRow("as an argument")
            << QByteArray() << QStringList{"--password=Grüße", "--output", "{out}", "{in}/locked.pdf"} << 2
            << none
            << QStringList{
                   "quillmote-compress: a password is never taken from the arguments: use --password-stdin",
                   hint};
    }
    void passwordFromStandardInput() {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, output);
        QFETCH(QStringList, errors);
        const QString in = home->folder("in");
        quillmote::fixtures::Page page;
        page.text = "A locked page";
        page.shapes = 3000;
        quillmote::fixtures::writeEncryptedPDF(in + "/locked.pdf", {page}, "Grüße", "owner");
        // A second file with the same password, for the row that tries one password on several
        // files.
        QFile::copy(in + "/locked.pdf", in + "/locked-too.pdf");
        quillmote::fixtures::writePDF(in + "/open.pdf", {page});
        const auto placed = [&](QStringList lines) {
            return lines.replaceInStrings("{in}", in).replaceInStrings("{out}", out);
        };
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Turns on every logging category of the child, Qt's own included, so that the search for
        // the password covers as much output as can be had.
        environment.insert("QT_LOGGING_RULES", "*=true");
        const auto process = launch(QStringList{"--verbose"} + placed(arguments), environment);
        process->write(input);
        // Closing the channel gives the program the end of its input. Without it the rows with no
        // line end would leave the child waiting for more until the timeout.
        process->closeWriteChannel();
        QVERIFY(process->waitForFinished(120000));
        const QString stdoutText = QString::fromUtf8(process->readAllStandardOutput());
        const QString stderrText = QString::fromUtf8(process->readAllStandardError());
        QCOMPARE(process->exitCode(), exitCode);
        const QStringList lines = stdoutText.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), output.size());
        for (qsizetype i = 0; i < output.size(); ++i) {
            // An expected line is the path, two spaces and an ending, with the sizes in between
            // left open. For the open file the ending is empty, and every line ends with an empty
            // string, so only its path is checked.
            const QStringList parts = placed(output)[i].split("  ");
            QVERIFY2(lines[i].startsWith(parts[0] + "  ") && lines[i].endsWith(parts[1]),
                     qPrintable(lines[i]));
            QProcess check;
            // The path is what stands before the first two spaces. qpdf opens the copy without a
            // password and has to report that it carries no encryption.
            check.start("qpdf", {"--show-encryption", lines[i].section("  ", 0, 0)});
            QVERIFY(check.waitForFinished(60000));
            QVERIFY(check.readAllStandardOutput().contains("File is not encrypted"));
        }
        // The log's own lines come between the problems.
        QStringList problems;
        // Keeps lines that begin with a source's path or the program's name, and the hint, which
        // begins with neither and is the second expected line. Where only one error is expected,
        // value(1) is empty and matches nothing, because empty lines were dropped.
        for (const QString& line : stderrText.split('\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(in) || line.startsWith("quillmote-compress: ") || line == errors.value(1))
                problems << line;
        }
        QCOMPARE(problems, placed(errors));
        // Both passwords are looked for in every row, whichever of them was given, and in the raw
        // text of both streams rather than in the filtered lines.
        for (const QString& secret : {QStringLiteral("Grüße"), QStringLiteral("Gruesse")}) {
            QVERIFY2(!stdoutText.contains(secret), qPrintable(stdoutText));
            QVERIFY2(!stderrText.contains(secret), qPrintable(stderrText));
        }
    }

    // Asking for help needs no source and is a success on standard output, whereas a call without
    // arguments is a usage error with status 2.
    void help() {
        const Result result = run({"--help"});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.lines.value(0).startsWith("Usage: quillmote-compress"));
        QVERIFY(result.errors.isEmpty());
    }

    void version() {
        const Result result = run({"--version"});
        QCOMPARE(result.exitCode, 0);
        // The version is joined to the name when the test is compiled, so the test and the program
        // must be built with the same one. Comparing the whole list also rules out further lines.
        QCOMPARE(result.lines, QStringList{QStringLiteral("quillmote-compress " QUILLMOTE_VERSION)});
        QVERIFY(result.errors.isEmpty());
    }

    void germanHelp() {
        const Result help = run({"--help"}, german());
        QCOMPARE(help.exitCode, 0);
        QVERIFY2(help.lines.value(0).startsWith("Aufruf: quillmote-compress"),
                 qPrintable(help.lines.value(0)));
        QVERIFY(help.errors.isEmpty());
    }

    // --keep-text keeps the text for this run only, --no-keep-text drops it for this run only;
    // without them the stored switch decides.
    void keepText() {
        QUILLMOTE_SKIP_WITHOUT_CORPUS();
        // A large scan with a line of text: its copy is smaller.
        const QString source = copyOf("base64image.pdf", "text.pdf");
        // Gives an empty string for a page without text, but also for a file that pdftotext cannot
        // read. The exit status compared before each call is what tells that the copy was made.
        const auto textOf = [](const QString& pdf) {
            QProcess pdftotext;
            pdftotext.start("pdftotext", {pdf, "-"});
            pdftotext.waitForFinished();
            return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
        };
        const QString sentence = QStringLiteral("Produced with a Trial Version of PDF Annotator");
        QCOMPARE(run({"--output", out, source}).exitCode, 0);
        QCOMPARE(textOf(QDir(out).filePath("text-small.pdf")), QString());
        // Copies are never overwritten, so each successful run here takes the next number: this
        // one writes "text-small (2).pdf". A run added in between shifts the numbers expected
        // after it.
        QCOMPARE(run({"--keep-text", "--output", out, source}).exitCode, 0);
        QVERIFY(textOf(QDir(out).filePath("text-small (2).pdf")).startsWith(sentence));
        // The switch was used once and no preferences file has appeared, so it was not stored.
        QVERIFY(!QFileInfo::exists(homePath(".config/Quillmote/preferences.json")));

        TestHome::writePreferences(R"({"keepText": true})");
        QCOMPARE(run({"--output", out, source}).exitCode, 0);
        QVERIFY(textOf(QDir(out).filePath("text-small (3).pdf")).startsWith(sentence));
        QCOMPARE(run({"--no-keep-text", "--output", out, source}).exitCode, 0);
        QCOMPARE(textOf(QDir(out).filePath("text-small (4).pdf")), QString());
        // With both switches in this order the text is dropped, although the stored switch would
        // keep it. The last run, without a switch, has the text again, so neither option altered
        // what is stored.
        QCOMPARE(run({"--keep-text", "--no-keep-text", "--output", out, source}).exitCode, 0);
        QCOMPARE(textOf(QDir(out).filePath("text-small (5).pdf")), QString());
        QCOMPARE(run({"--output", out, source}).exitCode, 0);
        QVERIFY(textOf(QDir(out).filePath("text-small (6).pdf")).startsWith(sentence));
    }

    // --mixed keeps a text document's pages as they are, where every page as a picture is
    // larger than the source, and the line says so; --no-mixed overrides the stored switch.
    void mixedPages() {
        QUILLMOTE_SKIP_WITHOUT_CORPUS();
        const QString source = copyOf("pdflatex-4-pages.pdf", "paper.pdf");
        const Result mixed = run({"--mixed", "--output", out, source});
        QCOMPARE(mixed.exitCode, 0);
        QCOMPARE(mixed.lines.size(), 1);
        QVERIFY2(mixed.lines[0].endsWith("(No page changed, only rewritten)"), qPrintable(mixed.lines[0]));
        QVERIFY(!QFileInfo::exists(homePath(".config/Quillmote/preferences.json")));

        TestHome::writePreferences(R"({"mixedPages": true})");
        // Against the stored switch, all pages become pictures, the copy turns out larger and the
        // source is a problem with status 1. The run after it succeeds with the same source and no
        // option, which shows that the stored switch is still on and is obeyed.
        const Result pictures = run({"--no-mixed", "--output", out, source});
        QCOMPARE(pictures.exitCode, 1);
        QVERIFY2(pictures.errors.contains("Original is smaller"), qPrintable(pictures.errors));
        QCOMPARE(run({"--output", out, source}).exitCode, 0);
    }

    // Without options the run uses the stored preset and folder, exactly as the window does;
    // --output and --preset store nothing.
    void storedDefaults() {
        QUILLMOTE_SKIP_WITHOUT_CORPUS();
        const QString source = copyOf("base64image.pdf", "page.pdf");
        QDir().mkpath(homePath(".config/Quillmote"));
        {
            // The block closes the file, and so writes it out, before the program is started to
            // read it.
            QFile preferences(homePath(".config/Quillmote/preferences.json"));
            QVERIFY(preferences.open(QIODevice::WriteOnly));
            preferences.write(R"({"quality": 2})");
        }
        const Result stored = run({source});
        QCOMPARE(stored.exitCode, 0);
        const QString inDownloads = homePath("Downloads/page-small.pdf");
        // Compares the list with one made of its own first line, which holds only if there is
        // exactly one line. An empty list fails as well, since value(0) then gives an empty string
        // and the right side still has one entry. The index below is thus in range.
        QCOMPARE(stored.lines, QStringList{stored.lines.value(0)});
        QVERIFY(stored.lines[0].startsWith(inDownloads + "  "));

        QCOMPARE(run({"--preset", "high", "--output", out, source}).exitCode, 0);
        QCOMPARE(run({"--preset", "low", "--output", homePath("Downloads"), source}).exitCode, 0);
        // The stored quality 2 must give the same bytes as --preset high, so compressing has to be
        // repeatable byte for byte. The low copy is the counter-check: it differs, so the equality
        // is not one that any preset would give. It is numbered (2) because the first run already
        // took the name in Downloads.
        QFile high(QDir(out).filePath("page-small.pdf"));
        QFile fromStore(inDownloads);
        QFile low(homePath("Downloads/page-small (2).pdf"));
        QVERIFY(high.open(QIODevice::ReadOnly) && fromStore.open(QIODevice::ReadOnly) &&
                low.open(QIODevice::ReadOnly));
        const QByteArray highBytes = high.readAll();
        QCOMPARE(fromStore.readAll(), highBytes);
        QVERIFY(low.readAll() != highBytes);

        QFile preferences(homePath(".config/Quillmote/preferences.json"));
        QVERIFY(preferences.open(QIODevice::ReadOnly));
        // Neither --preset nor --output may have rewritten the file, so it is compared byte for
        // byte with what was written above.
        QCOMPARE(preferences.readAll(), QByteArray(R"({"quality": 2})"));
    }

    // A name that is not valid UTF-8 is the user's as much as any other: its bytes name the
    // file, and the copy's name keeps them, so that two such names give two copies. QProcess
    // passes its arguments as UTF-8, so a shell in the child's place writes the bytes into
    // the arguments and execs the program.
    void namesNotUTF8() {
        QUILLMOTE_SKIP_WITHOUT_CORPUS();
        const QByteArray folder = QFile::encodeName(home->folder("in"));
        const QByteArray outBytes = QFile::encodeName(out);
        std::vector<std::string> sources;
        // The bytes E9 and E8 are no valid UTF-8 before a dot. Turned into QStrings both could
        // become the same replacement character, so the test handles these names as std::string
        // and QByteArray. The dot is no hexadecimal digit and therefore ends the escape.
        for (const char* name : {"/caf\xe9.pdf", "/caf\xe8.pdf"}) {
            sources.push_back(folder.toStdString() + name);
            std::filesystem::copy_file(QFile::encodeName(corpus::file("grayscale-image.pdf")).toStdString(),
                                       sources.back());
        }
        QProcess process;
        // After the script, sh takes the program as $0, the output folder as $1 and the source
        // folder as $2. printf reads octal, so \351 is 3·64 + 5·8 + 1 = 233, the byte E9, and \350
        // is E8. Thanks to exec the process that QProcess watches is the program, and the exit
        // status is the program's own.
        process.start(
            "/bin/sh",
            {"-c", R"sh(exec "$0" --output "$1" "$2/$(printf 'caf\351.pdf')" "$2/$(printf 'caf\350.pdf')")sh",
             program, out, QFile::decodeName(folder)});
        QVERIFY(process.waitForStarted());
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        const QByteArray errors = process.readAllStandardError();
        QVERIFY2(process.exitCode() == 0, errors.constData());
        QVERIFY2(errors.isEmpty(), errors.constData());
        const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
        // Two lines and the empty part after the last line end, which split() keeps here.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith(outBytes + "/caf\xe9-small.pdf  "));
        QVERIFY(lines[1].startsWith(outBytes + "/caf\xe8-small.pdf  "));
        QCOMPARE(lines[2], QByteArray());
        std::vector<std::string> copies;
        for (const auto& entry : std::filesystem::directory_iterator(outBytes.toStdString()))
            copies.push_back(entry.path().filename().string());
        // A directory iterator gives its entries in no particular order. Sorted by byte, E8 comes
        // before E9, the reverse of the order in which the sources were given.
        std::sort(copies.begin(), copies.end());
        QCOMPARE(copies, (std::vector<std::string>{"caf\xe8-small.pdf", "caf\xe9-small.pdf"}));
        // QTemporaryDir cannot remove a name that does not survive a QString.
        for (const std::string& name : sources)
            QVERIFY(std::filesystem::remove(name));
        for (const std::string& name : copies)
            QVERIFY(std::filesystem::remove(outBytes.toStdString() + "/" + name));
    }

    // Ctrl-C, SIGTERM and SIGHUP end the run after the page in hand and remove the temporary
    // file; the exit status is the shell's for the signal.
    void interrupted_data() {
        // The expected status is 128 plus the signal's number, the shell's convention: SIGINT is 2
        // and gives 130, SIGTERM 15 gives 143, SIGHUP 1 gives 129.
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
        // Without the wait the signal could arrive before there is a temporary file, and the empty
        // folder at the end would prove nothing.
        waitForTemporaryBytes(*process);
        QVERIFY(signalChild(*process, signal));
        QVERIFY(process->waitForFinished(60000));
        // A process that a signal kills is reported as crashed. A normal exit shows that the
        // program caught the signal and ended by itself, with the status of its choice.
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), exitCode);
        QCOMPARE(entries(out), QStringList());
    }

    // A run killed outright leaves nothing of the file in progress, whose copy had no name yet,
    // and its engine goes with it. A temporary file that a run left where files could not be
    // made without a name is removed by the next batch there, and nothing else.
    void killedThenNextBatch() {
        QUILLMOTE_SKIP_WITHOUT_CORPUS();
        // Names that a careless clean-up would take: one is a letter short of the temporary files'
        // prefix, another looks like a finished copy. Their content is read again at the end, so
        // replacing them is noticed as well.
        const QStringList decoys{"keep.txt", ".Quillmote-partia", "GeoTopo-small.pdf"};
        for (const QString& name : decoys) {
            QFile file(QDir(out).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep");
        }
        const auto process = launchLongFile();
        waitForTemporaryBytes(*process);
        // The engine's number has to be read while its parent lives, because the parent's folder
        // under /proc goes with it.
        const QList<qint64> engines = enginesOf(*process);
        QCOMPARE(engines.size(), 1);
        QVERIFY(signalChild(*process, SIGKILL));
        QVERIFY(process->waitForFinished(60000));
        // SIGKILL cannot be handled, so no code of the program cleans up here. Only the three
        // decoys may remain.
        QCOMPARE(entries(out).size(), 3);
        // The engine ends in consequence of its parent's death and a little later, so this is
        // polled rather than checked once.
        QTRY_VERIFY_WITH_TIMEOUT(!running(engines.first()), 10000);
        // Made only now, after the count above, so that the file which the next run has to remove
        // is certainly this one and not a remnant of the killed run.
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
        // One problem is enough for status 1, although the last source was compressed.
        QCOMPARE(result.exitCode, 1);
        // The lines are picked by their title, so that other output on standard error does not
        // disturb the count. They come in the order of the sources, and each has to name its own
        // cause: the signal for the crash, the limit of 1024 MB for the memory.
        const QStringList problems = result.errorLines.filter("Cannot read PDF");
        QCOMPARE(problems.size(), 3);
        QVERIFY2(problems[0].contains("tree.pdf: Cannot read PDF"), qPrintable(problems[0]));
        QVERIFY2(problems[1].contains("crash.pdf: Cannot read PDF") && problems[1].contains("SIGSEGV"),
                 qPrintable(problems[1]));
        QVERIFY2(problems[2].contains("memory.pdf: Cannot read PDF") && problems[2].contains("1024 MB"),
                 qPrintable(problems[2]));
        // The healthy file stands last, so its copy shows that the batch survived all three
        // failures before it.
        QCOMPARE(result.lines.size(), 1);
        QVERIFY2(result.lines[0].contains("next-small.pdf"), qPrintable(result.lines[0]));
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
    // The probe engine hangs on this source, so no temporary bytes would ever appear to wait for.
    // The test waits for the engine process itself instead.
    void interruptedWhileOpening() {
        QFETCH(int, signal);
        QFETCH(int, exitCode);
        const auto process = launch(
            {"--output", out, hostile("deaf.pdf", quillmote::fixtures::engineProbe("hang"))}, probing());
        QTRY_COMPARE_WITH_TIMEOUT(enginesOf(*process).size(), 1, 30000);
        // Taken before the signal, as the list is gone once the program has ended.
        const qint64 engine = enginesOf(*process).first();
        QVERIFY(signalChild(*process, signal));
        QVERIFY(process->waitForFinished(30000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), exitCode);
        QCOMPARE(entries(out), QStringList());
        // Checked once, without polling: the program must have dealt with its engine before it
        // exits, unlike after SIGKILL, where the engine may end later.
        QVERIFY(!running(engine));
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The class with Q_OBJECT is
// defined in this source, so moc's output for it has to be included after it.
QTEST_GUILESS_MAIN(CliCompress)
#include "cli_compress.moc"
