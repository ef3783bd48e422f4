// Runs the Qt Quick tests of one of the window's folders, QUICK_TEST_SOURCE_DIR, driven
// through the fixture of module Quillmote.Test; QUILLMOTE_VIEW_TESTS names the program.

#include "tests/window/QuickTestModules.h"

#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Quillmote_TestPlugin)

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { quillmote::test::useApplicationStyle(); }
    void qmlEngineAvailable(QQmlEngine* engine) { quillmote::test::findModulesInResources(*engine); }
};

int main(int argc, char* argv[]) {
    return quillmote::test::runQuickTests<Setup>(argc, argv, QUILLMOTE_VIEW_TESTS, QUICK_TEST_SOURCE_DIR);
}
#include "ViewTests.moc"
