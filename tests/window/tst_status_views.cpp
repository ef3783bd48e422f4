// Runs the Qt Quick tests of the batch status, results list, tiles and footer.

#include "QuickTestModules.h"

#include <QtQuickTest/quicktest.h>

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { quillmote::test::useApplicationStyle(); }
    void qmlEngineAvailable(QQmlEngine* engine) { quillmote::test::findModulesInResources(*engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(window_status_views, Setup)
#include "tst_status_views.moc"
