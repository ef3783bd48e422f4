// Runs the Qt Quick tests of the batch status, results list, tiles and footer, over the
// fixture of module Quillmote.Test.

#include "tests/window/QuickTestModules.h"

#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(Quillmote_TestPlugin)

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { quillmote::test::useApplicationStyle(); }
    void qmlEngineAvailable(QQmlEngine* engine) { quillmote::test::findModulesInResources(*engine); }
};

int main(int argc, char* argv[]) {
    return quillmote::test::runQuickTests<Setup>(argc, argv, "window_status_views");
}
#include "tst_status_views.moc"
