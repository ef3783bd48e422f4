// A file that needs a password: the batch tries it again with the password the user gives,
// holds that password for that file only while it is in work, forgets a wrong one, and
// marks the copy as needing none. Over a scripted engine for the rules, and over the real
// one for a generated encrypted file, with every log line captured.

#include "BatchLog.h"
#include "batch/Batch.h"
#include "settings/OutputFolder.h"
#include "tests/fixtures/PDFFixtures.h"
#include "tests/support/ScriptedEngine.h"
#include "tests/support/TestHome.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <QTest>

#include <memory>

using namespace quillmote;

namespace {

FileScript copy() {
    return FileScript{.end = FileScript::End::Copy, .pages = 2};
}
FileScript failure(Compressor::Failure::Kind kind) {
    return FileScript{.end = FileScript::End::Failure, .failure = {kind, QStringLiteral("scripted")}};
}
using Kind = Compressor::Failure::Kind;

QStringList& capturedLog() {
    static QStringList lines;
    return lines;
}

void captureLog(QtMsgType, const QMessageLogContext& context, const QString& message) {
    static QMutex mutex;
    const QMutexLocker locker(&mutex);
    capturedLog() << QStringLiteral("%1: %2").arg(QLatin1String(context.category), message);
}

}  // namespace

class BatchPasswords : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestHome> home;
    QString in;
    QString out;
    ScriptedEngine engine;
    std::unique_ptr<Batch> batch;

    QUrl source(const QString& name) {
        QFile file(in + u'/' + name);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write a source file");
        file.write(QByteArray(1000, 's'));
        return QUrl::fromLocalFile(file.fileName());
    }
    void start(const QList<QUrl>& files) {
        batch->start(files, BatchSettings::of(Quality::lowSize, false, false));
    }
    void settle() { QTRY_VERIFY(batch->taskEnded().isFinished()); }
    QString problem() const {
        const Problem* p = batch->phase().problem();
        return p ? describe(*p) : describe(batch->phase());
    }

private slots:
    void init() {
        home = std::make_unique<TestHome>();
        in = home->folder("in");
        out = home->folder("out");
        engine = ScriptedEngine{};
        batch = std::make_unique<Batch>([this] { return out; }, OutputFolder::name, engine.engine());
    }
    void cleanup() {
        batch.reset();
        home.reset();
    }

    void thePasswordGoesToItsFileAlone() {
        engine.scripts = {failure(Kind::Locked), copy(), copy()};
        start({source("a.pdf"), source("b.pdf")});
        settle();
        QCOMPARE(problem(), "locked");
        batch->enterPassword(QStringLiteral("pässword"));
        QVERIFY(batch->hasPassword());
        settle();
        QVERIFY(batch->phase().isFinished());
        QCOMPARE(engine.calls.size(), 3u);
        QVERIFY(engine.calls[0]->password.isEmpty());
        QCOMPARE(engine.calls[1]->password, Password::fromText(QStringLiteral("pässword")));
        QVERIFY(engine.calls[2]->password.isEmpty());
        QCOMPARE(batch->results().size(), 2);
        QVERIFY(batch->results()[0].unlocked);
        QVERIFY(!batch->results()[1].unlocked);
        QVERIFY(!batch->hasPassword());
    }

    void aWrongPasswordIsForgottenAndAskedAgain() {
        engine.scripts = {failure(Kind::Locked), failure(Kind::WrongPassword), copy()};
        start({source("a.pdf")});
        settle();
        batch->enterPassword(QStringLiteral("first"));
        settle();
        QCOMPARE(problem(), "wrongPassword");
        QVERIFY(!batch->hasPassword());
        batch->enterPassword(QStringLiteral("second"));
        settle();
        QCOMPARE(engine.calls[2]->password, Password::fromText(QStringLiteral("second")));
        QCOMPARE(batch->results().size(), 1);
        QVERIFY(batch->results()[0].unlocked);
    }

    // Only a file that needs one gets a password, and only a password that is one.
    void aPasswordOnlyWhereOneIsAsked_data() {
        QTest::addColumn<FileScript>("stopsWith");
        QTest::addColumn<QString>("password");
        QTest::newRow("not a PDF") << failure(Kind::NotPDF) << "pw";
        QTest::newRow("an empty password") << failure(Kind::Locked) << "";
    }
    void aPasswordOnlyWhereOneIsAsked() {
        QFETCH(FileScript, stopsWith);
        QFETCH(QString, password);
        engine.scripts = {stopsWith};
        start({source("a.pdf")});
        settle();
        const Phase before = batch->phase();
        batch->enterPassword(password);
        QCOMPARE(batch->phase(), before);
        QCOMPARE(engine.calls.size(), 1u);
        QVERIFY(!batch->hasPassword());
    }

    // The password stays for a retry of its file, and goes as the batch leaves the file.
    void leavingTheFileForgetsThePassword_data() {
        QTest::addColumn<QString>("command");
        QTest::newRow("skip") << "skip";
        QTest::newRow("replace") << "replace";
        QTest::newRow("stop") << "stop";
        QTest::newRow("clear") << "clear";
    }
    void leavingTheFileForgetsThePassword() {
        QFETCH(QString, command);
        engine.scripts = {failure(Kind::Locked), failure(Kind::Damaged), failure(Kind::Damaged), copy(),
                          copy()};
        start({source("a.pdf"), source("b.pdf")});
        settle();
        batch->enterPassword(QStringLiteral("pw"));
        settle();
        QCOMPARE(problem(), "unreadable");
        QVERIFY(batch->hasPassword());
        batch->retry();
        settle();
        QCOMPARE(engine.calls[2]->password, Password::fromText(QStringLiteral("pw")));
        if (command == "skip")
            batch->skipFile();
        else if (command == "replace")
            batch->replaceFile(source("c.pdf"));
        else if (command == "stop")
            batch->stop();
        else
            batch->clear();
        QVERIFY(!batch->hasPassword());
        settle();
        for (std::size_t i = 3; i < engine.calls.size(); ++i)
            QVERIFY(engine.calls[i]->password.isEmpty());
    }

    // The real engine on a generated encrypted file: without the password, with a wrong
    // one, then with the right one, and the copy opens without any.
    void aRealEncryptedFile() {
        Batch real([this] { return out; }, OutputFolder::name);
        fixtures::Page page;
        page.text = "Locked away";
        page.shapes = 3000;
        const QString locked = in + "/locked.pdf";
        fixtures::writeEncryptedPDF(locked, {page}, "right-pw", "owner-pw");
        capturedLog().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("*=true"));
        const QtMessageHandler previous = qInstallMessageHandler(captureLog);
        real.start({QUrl::fromLocalFile(locked)}, BatchSettings::of(Quality::lowSize, true, true));
        QTRY_VERIFY_WITH_TIMEOUT(real.phase().isProblem(), 30000);
        QCOMPARE(real.phase().problem()->kind, Problem::Kind::Locked);
        real.enterPassword(QStringLiteral("wrong-pw"));
        QTRY_VERIFY_WITH_TIMEOUT(real.phase().isProblem(), 30000);
        QCOMPARE(real.phase().problem()->kind, Problem::Kind::WrongPassword);
        real.enterPassword(QStringLiteral("right-pw"));
        QTRY_VERIFY_WITH_TIMEOUT(real.phase().isFinished(), 30000);
        QTRY_VERIFY(real.taskEnded().isFinished());
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules({});

        QCOMPARE(real.results().size(), 1);
        QVERIFY(real.results()[0].unlocked);
        QProcess qpdf;
        qpdf.start("qpdf", {"--show-encryption", real.results()[0].url.toLocalFile()});
        QVERIFY(qpdf.waitForFinished(30000));
        QVERIFY(qpdf.readAllStandardOutput().contains("File is not encrypted"));
        QVERIFY(!capturedLog().isEmpty());
        for (const QString& line : capturedLog())
            QVERIFY2(!line.contains("right-pw") && !line.contains("wrong-pw"), qPrintable(line));
    }
};

QTEST_GUILESS_MAIN(BatchPasswords)
#include "tst_batch_passwords.moc"
