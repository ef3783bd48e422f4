// The engine in its own process: hostile sources and a misbehaving engine end as a named
// problem of that file, the engine runs sandboxed, and a stop reaches it in every phase.

#include "compressor/Compressor.h"
#include "compressor/engine/EngineOptions.h"
#include "tests/fixtures/EngineFixtures.h"
#include "tests/fixtures/PDFFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

using namespace quillmote;
using Kind = Compressor::Failure::Kind;

Q_DECLARE_METATYPE(Kind)

namespace {

// Points the programs' side at the engine of the tests, with its probes, for one scope,
// under a name of its own: engines kept between files from before are not taken for it,
// and its own are told from them by their command line.
class ProbeEngine {
public:
    ProbeEngine() : previous_(qgetenv("QUILLMOTE_ENGINE")) {
        static int made = 0;
        path_ = folder_.filePath(QStringLiteral("engine-%1").arg(++made));
        QFile::link(QStringLiteral(QUILLMOTE_PROBE_ENGINE), path_);
        qputenv("QUILLMOTE_ENGINE", QFile::encodeName(path_));
    }
    ~ProbeEngine() { qputenv("QUILLMOTE_ENGINE", previous_); }
    ProbeEngine(const ProbeEngine&) = delete;
    ProbeEngine& operator=(const ProbeEngine&) = delete;

    // The one of this test's children that runs this engine in its sandbox, if any.
    std::optional<pid_t> running() const {
        for (const pid_t child : children()) {
            QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(child));
            QFile status(QStringLiteral("/proc/%1/status").arg(child));
            if (commandLine.open(QIODevice::ReadOnly) &&
                commandLine.readAll() == QFile::encodeName(path_) + '\0' &&
                status.open(QIODevice::ReadOnly) && status.readAll().contains("Seccomp:\t2"))
                return child;
        }
        return std::nullopt;
    }

private:
    static std::vector<pid_t> children() {
        std::vector<pid_t> found;
        for (const QString& task :
             QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile list(QStringLiteral("/proc/self/task/%1/children").arg(task));
            if (!list.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& pid : list.readAll().split(' '))
                if (!pid.trimmed().isEmpty())
                    found.push_back(static_cast<pid_t>(pid.trimmed().toInt()));
        }
        return found;
    }

    QByteArray previous_;
    QTemporaryDir folder_;
    QString path_;
};

bool ended(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    return !status.open(QIODevice::ReadOnly) || status.readAll().contains("State:\tZ");
}

QByteArray statusOf(pid_t pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    return status.open(QIODevice::ReadOnly) ? status.readAll() : QByteArray();
}

}  // namespace

class TestEngineProcess : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    int files = 0;

    QString write(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("source-%1.pdf").arg(++files));
        fixtures::writeBytes(path, bytes);
        return path;
    }
    QString outputPath() { return dir.filePath(QStringLiteral("out-%1.pdf").arg(++files)); }

    // The run's outcome: its page count, or the failure it ended with.
    std::variant<std::int64_t, Compressor::Failure> compress(const QString& source,
                                                             std::stop_token stop = {}) {
        try {
            return Compressor::compressHere(source, FileHandle::createExclusive(outputPath()), {96, 0.55}, {},
                                            {}, std::move(stop))
                .pageCount;
        } catch (const Compressor::Failure& failure) {
            return failure;
        }
    }

    // Runs compressHere on a thread of its own, to be looked at and stopped from here.
    struct Background {
        std::stop_source stop;
        std::future<std::variant<std::int64_t, Compressor::Failure>> outcome;
    };
    Background start(const QString& source) {
        Background run;
        run.outcome = std::async(std::launch::async, [this, source, token = run.stop.get_token()] {
            return compress(source, token);
        });
        return run;
    }
    static pid_t waitForEngine(const ProbeEngine& probes) {
        std::optional<pid_t> engine;
        for (int i = 0; i < 500 && !(engine = probes.running()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return engine.value_or(-1);
    }

private slots:
    // First, while the pool of idle engines has room for one of its own.
    void anEngineGivenAPasswordEndsWithItsJob();
    void hostileSourcesEndAsNamedProblems_data();
    void hostileSourcesEndAsNamedProblems();
    void theSandboxRefuses_data();
    void theSandboxRefuses();
    void theEngineRunsSandboxedAndAStopEndsItWhenItIsDeaf();
    void aKilledEngineIsAProblemOfItsFile();
    void countsPagesThroughTheEngine();
    void writesWhatTheEngineWritesInProcess();
};

void TestEngineProcess::hostileSourcesEndAsNamedProblems_data() {
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<bool>("probing");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a page tree of billions")
        << fixtures::pageTreeClaiming(9'999'999'999) << false << Kind::Damaged << "page tree";
    QTest::newRow("a crash") << fixtures::engineProbe("crash") << true << Kind::Damaged << "SIGSEGV";
    QTest::newRow("memory without end")
        << fixtures::engineProbe("allocate") << true << Kind::OutOfMemory << "1024 MB";
}

void TestEngineProcess::hostileSourcesEndAsNamedProblems() {
    QFETCH(QByteArray, source);
    QFETCH(bool, probing);
    QFETCH(Kind, kind);
    QFETCH(QString, reason);
    std::optional<ProbeEngine> probes;
    if (probing)
        probes.emplace();
    const auto outcome = compress(write(source));
    QVERIFY2(std::holds_alternative<Compressor::Failure>(outcome), "a hostile source was compressed");
    const auto& failure = std::get<Compressor::Failure>(outcome);
    QCOMPARE(failure.kind, kind);
    QVERIFY2(failure.reason.contains(reason), qPrintable(failure.reason));
    // The same engine goes on with the next file.
    QCOMPARE(compress(write(fixtures::engineProbe("none"))),
             (std::variant<std::int64_t, Compressor::Failure>(1)));
}

void TestEngineProcess::theSandboxRefuses_data() {
    QTest::addColumn<QByteArray>("probe");
    QTest::newRow("opening a file by its path") << QByteArray("open");
    QTest::newRow("making a socket") << QByteArray("socket");
    QTest::newRow("running a program") << QByteArray("exec");
}

void TestEngineProcess::theSandboxRefuses() {
    QFETCH(QByteArray, probe);
    const ProbeEngine probes;
    const auto outcome = compress(write(fixtures::engineProbe(probe)));
    QCOMPARE(outcome, (std::variant<std::int64_t, Compressor::Failure>(
                          Compressor::Failure{Kind::Internal, probe + ": Operation not permitted"})));
}

void TestEngineProcess::theEngineRunsSandboxedAndAStopEndsItWhenItIsDeaf() {
    const ProbeEngine probes;
    Background run = start(write(fixtures::engineProbe("hang")));
    const pid_t engine = waitForEngine(probes);
    QVERIFY2(engine > 0, "no engine of this test runs sandboxed");
    const QByteArray status = statusOf(engine);
    QVERIFY2(status.contains("\nSeccomp:\t2\n"), status.constData());
    QVERIFY2(status.contains("\nNoNewPrivs:\t1\n"), status.constData());
    QCOMPARE(::getpgid(engine), engine);
    run.stop.request_stop();
    QVERIFY_THROWS_EXCEPTION(Cancelled, run.outcome.get());
    QVERIFY(ended(engine));
}

void TestEngineProcess::aKilledEngineIsAProblemOfItsFile() {
    const ProbeEngine probes;
    Background run = start(write(fixtures::engineProbe("hang")));
    const pid_t engine = waitForEngine(probes);
    QVERIFY2(engine > 0, "no engine of this test runs sandboxed");
    QCOMPARE(::kill(engine, SIGKILL), 0);
    const auto outcome = run.outcome.get();
    QVERIFY(std::holds_alternative<Compressor::Failure>(outcome));
    QCOMPARE(std::get<Compressor::Failure>(outcome).kind, Kind::Damaged);
    QVERIFY2(std::get<Compressor::Failure>(outcome).reason.contains("SIGKILL"),
             qPrintable(std::get<Compressor::Failure>(outcome).reason));
}

void TestEngineProcess::countsPagesThroughTheEngine() {
    const QString source = dir.filePath("three.pdf");
    fixtures::writePDF(source, fixtures::pages(3));
    QCOMPARE(Compressor::countPages(source), 3);
    QVERIFY_THROWS_EXCEPTION(Compressor::Failure, Compressor::countPages(write("not a PDF at all")));
}

void TestEngineProcess::writesWhatTheEngineWritesInProcess() {
    const QString source = dir.filePath("text.pdf");
    fixtures::Page page;
    page.text = "Words to keep";
    page.links = {{{10, 10, 100, 40}, "https://example.org/", 0}};
    fixtures::writePDF(source, fixtures::pages(5, page));
    // The mixed copy too: its scratch file and its page count are made without a path, and
    // what it made of the pages comes back across the socket.
    for (const Compressor::Settings settings :
         {Compressor::Settings{120, 0.7, false}, Compressor::Settings{120, 0.7, true},
          Compressor::Settings{120, 0.7, false, true}}) {
        const QString there = outputPath();
        const QString here = outputPath();
        const Compressor::Made made =
            Compressor::compressHere(source, FileHandle::createExclusive(there), settings, {}, {});
        QCOMPARE(made.pageCount, 5);
        QCOMPARE(made.mixed, settings.mixedPages);
        QCOMPARE(made, Compressor::compressPages(source, FileHandle::createExclusive(here), settings, {}, {},
                                                 {}, {}));
        QFile a(there);
        QFile b(here);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY(a.readAll() == b.readAll());
    }
}

// The engine that was handed a password goes with whatever copies of it MuPDF and its
// socket's buffers left in its memory, where one that was not waits for the next file.
void TestEngineProcess::anEngineGivenAPasswordEndsWithItsJob() {
    const ProbeEngine probes;
    QCOMPARE(compress(write(fixtures::engineProbe("none"))),
             (std::variant<std::int64_t, Compressor::Failure>(1)));
    const pid_t kept = waitForEngine(probes);
    QVERIFY(kept > 0);
    QVERIFY(!ended(kept));
    const QString locked = dir.filePath("locked.pdf");
    fixtures::writeEncryptedPDF(locked, fixtures::pages(1), "user pw", "owner pw");
    const Compressor::Made made =
        Compressor::compressHere({locked, Password::fromUtf8("user pw")},
                                 FileHandle::createExclusive(outputPath()), {96, 0.55}, {}, {});
    QCOMPARE(made.pageCount, 1);
    QVERIFY(ended(kept));
}

QTEST_GUILESS_MAIN(TestEngineProcess)
#include "tst_engine_process.moc"
