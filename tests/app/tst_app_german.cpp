// Why a launch's files were not taken, the notice of a batch that made no copy and
// quillmote-compress's live line, in German, with the translations installed the way the
// programs install them.

#include "app/compress/CompressRun.h"
#include "app/quillmote/BatchNotices.h"
#include "app/quillmote/LaunchFiles.h"
#include "tests/support/ShellBatch.h"
#include "texts/RefusedFiles.h"
#include "texts/Translations.h"

#include <QCoreApplication>
#include <QTest>

using namespace quillmote;

// Compares complete German sentences, so a changed wording or plural form fails here. The
// translations are installed once, before the first test, and each test then hands a phase or a
// batch result to the function that words it. Only the save failure needs a real batch; the other
// states are built by hand.
class AppGerman : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before the other slots. LANGUAGE is set first, so that the installation
    // finds German whatever the locale of the machine.
    void initTestCase() {
        qputenv("LANGUAGE", "de");
        texts::installTranslations(*QCoreApplication::instance());
    }

    void refusalAtAProblem() {
        QCOMPARE(texts::refusedFiles(Phase::problem(Problem::locked()), false),
                 QString::fromUtf8("Quillmote wartet auf Ihre Entscheidung zu einer Datei. Öffnen Sie diese "
                                   "Dateien danach erneut."));
    }

    // The folder fails to open within start itself, so the save failure stands without waiting on
    // the event loop.
    void refusalAfterASaveFailure() {
        ShellBatch shell;
        shell.failToOpenFolder = true;
        shell.batch().start({shell.source("a.pdf")}, BatchSettings::stored());
        QVERIFY(shell.batch().hasSaveFailure());
        QCOMPARE(
            texts::refusedFiles(shell.batch().phase(), shell.batch().hasSaveFailure()),
            QString::fromUtf8("Quillmote konnte eine Kopie nicht speichern. Klären Sie das zuerst und öffnen "
                              "Sie die Dateien dann erneut."));
    }

    void noticeOfABatchWithoutCopies() {
        QCOMPARE(noticeFor(BatchFinished{{}, 3}, false, true),
                 std::optional(
                     Notice{QStringLiteral("Quillmote"), QStringLiteral("3 Dateien waren bereits kleiner")}));
        // One file changes both noun and verb: "Datei war" against "Dateien waren".
        QCOMPARE(noticeFor(BatchFinished{{}, 1}, false, true)->body,
                 QStringLiteral("1 Datei war bereits kleiner"));
    }

    void progressLineWhileFindingTheSize() {
        // With the third argument true, the line leaves out the page count, here 0 of 4.
        QCOMPARE(compress::CompressRun::progressLine(Phase::compressing(0, 4, true), QStringLiteral("a.pdf")),
                 QString::fromUtf8("a.pdf: Gr\u00f6\u00dfe wird ermittelt \u2026"));
        QCOMPARE(compress::CompressRun::progressLine(Phase::compressing(1, 4), QStringLiteral("a.pdf")),
                 QStringLiteral("a.pdf: 1 / 4 Seiten"));
    }
};

QTEST_GUILESS_MAIN(AppGerman)
#include "tst_app_german.moc"
