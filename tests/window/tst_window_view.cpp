// The window's views under Qt Quick Test, with the fixture as the singleton Fixture of the
// module Quillmote.Test.

#include "QuickTestModules.h"
#include "ViewFixture.h"

#include <QtQuickTest>

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { quillmote::test::useApplicationStyle(); }
    void qmlEngineAvailable(QQmlEngine* engine) {
        quillmote::test::findModulesInResources(*engine);
        qmlRegisterSingletonInstance("Quillmote.Test", 1, 0, "Fixture", &fixture_);
    }

private:
    ViewFixture fixture_;
};

QUICK_TEST_MAIN_WITH_SETUP(window_view, Setup)
#include "tst_window_view.moc"
