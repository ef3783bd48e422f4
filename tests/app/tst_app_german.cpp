// Why a launch's files were not taken, in German, with the translations installed the way the
// program installs them.

#include "app/quillmote/LaunchFiles.h"
#include "tests/support/ShellBatch.h"
#include "texts/RefusedFiles.h"
#include "texts/Translations.h"

#include <QCoreApplication>
#include <QTest>

using namespace quillmote;

class AppGerman : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        qputenv("LANGUAGE", "de");
        texts::installTranslations(*QCoreApplication::instance());
    }

    void refusalAtAProblem() {
        QCOMPARE(texts::refusedFiles(Phase::problem(Problem::locked()), false),
                 QString::fromUtf8("Quillmote wartet auf Ihre Entscheidung zu einer Datei. Öffnen Sie diese "
                                   "Dateien danach erneut."));
    }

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
};

QTEST_GUILESS_MAIN(AppGerman)
#include "tst_app_german.moc"
