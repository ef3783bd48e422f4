// The drop filter, the enabled states of the File menu's commands and who answers their
// key sequences.

#include "window/rules/CommandStates.h"
#include "window/rules/DropFilter.h"
#include "window/rules/ShortcutOwner.h"

#include <QTest>

using namespace quillmote;

// Runs four rules through tables: which dropped URLs are kept, whether a drag is taken, which File
// menu commands are enabled and who answers their keys. Qt Test calls each _data function first
// and then the slot of the same name once per row, where QFETCH reads the columns by name. The
// metatype declarations let the program's own types travel in those columns. The tests share no
// state, so a new case is one more row.
Q_DECLARE_METATYPE(quillmote::CommandStates)
Q_DECLARE_METATYPE(quillmote::Phase)
Q_DECLARE_METATYPE(quillmote::ShortcutOwner)

class WindowRules : public QObject {
    Q_OBJECT

private slots:
    void droppedFiles_data() {
        QTest::addColumn<QList<QUrl>>("dropped");
        QTest::addColumn<QList<QUrl>>("kept");

        const QUrl a = QUrl::fromLocalFile("/home/u/a.pdf");
        const QUrl b = QUrl::fromLocalFile("/home/u/b.pdf");
        const QUrl c = QUrl::fromLocalFile("/home/u/c.pdf");
        const QUrl text = QUrl::fromLocalFile("/home/u/notes.txt");
        const QUrl folder = QUrl::fromLocalFile("/home/u/Documents/");
        const QUrl web("https://example.org/a.pdf");
        const QUrl mail("mailto:someone@example.org");

        QTest::newRow("three files keep the drag's order") << QList{c, a, b} << QList{c, a, b};
        QTest::newRow("web link among files") << QList{a, web, b} << QList{a, b};
        QTest::newRow("only a web link") << QList{web} << QList<QUrl>{};
        QTest::newRow("only links") << QList{web, mail} << QList<QUrl>{};
        // The filter goes by whether a URL is a local file, not by its extension or whether it
        // names a folder.
        QTest::newRow("other kinds of file stay for the batch") << QList{text, folder} << QList{text, folder};
        QTest::newRow("duplicates stay") << QList{a, a} << QList{a, a};
        QTest::newRow("nothing") << QList<QUrl>{} << QList<QUrl>{};
    }

    void droppedFiles() {
        QFETCH(QList<QUrl>, dropped);
        QFETCH(QList<QUrl>, kept);
        // The qualified name reaches the free function; inside the class the plain name would find
        // this slot.
        QCOMPARE(quillmote::droppedFiles(dropped), kept);
    }

    // Taken only as a copy: a source that can only move would delete the original.
    void takesDrag_data() {
        QTest::addColumn<bool>("takesFiles");
        QTest::addColumn<Qt::DropActions>("offered");
        QTest::addColumn<bool>("taken");
        const Qt::DropActions fileManager = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        // Copy is one of three actions offered here, so the rule has to look for it in the set; a
        // test for equality with CopyAction would fail this row.
        QTest::newRow("a file manager's drag") << true << fileManager << true;
        QTest::newRow("copy only") << true << Qt::DropActions(Qt::CopyAction) << true;
        QTest::newRow("move only") << true << Qt::DropActions(Qt::MoveAction) << false;
        QTest::newRow("link only") << true << Qt::DropActions(Qt::LinkAction) << false;
        QTest::newRow("the batch takes no files now") << false << fileManager << false;
    }
    void takesDrag() {
        QFETCH(bool, takesFiles);
        QFETCH(Qt::DropActions, offered);
        QFETCH(bool, taken);
        QCOMPARE(quillmote::takesDrag(takesFiles, offered), taken);
    }

    void commandStates_data() {
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<bool>("canStart");
        QTest::addColumn<bool>("hasCopies");
        QTest::addColumn<CommandStates>("expected");

        // Fields not named in the initializer keep their defaults, so a row lists just the
        // commands it expects to be enabled.
        QTest::newRow("idle") << Phase::idle() << true << false << CommandStates{.open = true};
        // The same phase as the row above; canStart alone turns open off.
        QTest::newRow("idle with a save failure waiting")
            << Phase::idle() << false << false << CommandStates{};
        QTest::newRow("checking") << Phase::checking() << false << false << CommandStates{};
        QTest::newRow("checking after copies") << Phase::checking() << false << true << CommandStates{};
        // Copies that already exist do not enable a command while the batch is still running.
        QTest::newRow("compressing") << Phase::compressing(1, 4) << false << true << CommandStates{};
        QTest::newRow("problem") << Phase::problem(Problem::notPDF()) << false << true << CommandStates{};
        QTest::newRow("finished") << Phase::finished() << false << true
                                  << CommandStates{.showInFinder = true, .clear = true};
        // Here clear follows the phase and showInFinder the copies: with none made, clear stays
        // on.
        QTest::newRow("finished with every file skipped")
            << Phase::finished() << false << false << CommandStates{.clear = true};
    }

    void commandStates() {
        QFETCH(Phase, phase);
        QFETCH(bool, canStart);
        QFETCH(bool, hasCopies);
        QFETCH(CommandStates, expected);
        QCOMPARE(quillmote::commandStates(phase, canStart, hasCopies), expected);
    }

    void shortcutOwner_data() {
        QTest::addColumn<bool>("globalMenuInUse");
        QTest::addColumn<ShortcutOwner>("owner");

        QTest::newRow("a global menu bar shows the File menu") << true << ShortcutOwner::GlobalMenu;
        QTest::newRow("no global menu bar") << false << ShortcutOwner::Window;
    }

    void shortcutOwner() {
        QFETCH(bool, globalMenuInUse);
        QFETCH(ShortcutOwner, owner);
        QCOMPARE(quillmote::shortcutOwner(globalMenuInUse), owner);
    }
};

// The rules work on plain values, so the tests run without an application object.
QTEST_APPLESS_MAIN(WindowRules)
#include "tst_window_rules.moc"
