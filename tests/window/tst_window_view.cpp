// The window's views under Qt Quick Test, driven through the fixture of module Quillmote.Test.

#include "QuickTestModules.h"

#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Quillmote_TestPlugin)

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { quillmote::test::useApplicationStyle(); }
    void qmlEngineAvailable(QQmlEngine* engine) { quillmote::test::findModulesInResources(*engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(window_view, Setup)
#include "tst_window_view.moc"
