// Why a launch's files did not start, in German, with the translations installed the way the
// program installs them.

#include "app/quillmote/LaunchFiles.h"
#include "tests/support/ShellBatch.h"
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

    void refusals() {
        ShellBatch shell;
        shell.engine.scripts = {FileScript{.end = FileScript::End::Hold}};
        shell.batch().start({shell.source("a.pdf")}, BatchSettings::stored());
        QVERIFY(QTest::qWaitFor([&] { return shell.engine.calls.size() == 1; }));
        QCOMPARE(
            launchRefusal(shell.batch()),
            QString::fromUtf8("Quillmote arbeitet noch an anderen Dateien. Öffnen Sie diese danach erneut."));

        shell.engine.calls.front()->writeCopy(1, 100);
        shell.engine.calls.front()->finish(1);
        QVERIFY(QTest::qWaitFor([&] { return shell.batch().phase().isFinished(); }));
        QCOMPARE(
            launchRefusal(shell.batch()),
            QString::fromUtf8("Leeren Sie zuerst die Liste der fertigen Kopien und öffnen Sie die Dateien "
                              "dann erneut."));
    }

    void refusalAfterASaveFailure() {
        ShellBatch shell;
        shell.failToOpenFolder = true;
        shell.batch().start({shell.source("a.pdf")}, BatchSettings::stored());
        QVERIFY(shell.batch().hasSaveFailure());
        QCOMPARE(
            launchRefusal(shell.batch()),
            QString::fromUtf8("Quillmote konnte eine Kopie nicht speichern. Klären Sie das zuerst und öffnen "
                              "Sie die Dateien dann erneut."));
    }
};

QTEST_GUILESS_MAIN(AppGerman)
#include "tst_app_german.moc"
