// The window's views under Qt Quick Test, driven through the fixture of module Quillmote.Test.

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
    return quillmote::test::runQuickTests<Setup>(argc, argv, "window_view", QUICK_TEST_SOURCE_DIR);
}
#include "tst_window_view.moc"
