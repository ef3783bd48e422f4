// Runs the Qt Quick tests of the batch status, results list, tiles and footer.

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <QQmlEngine>
#include <QQuickStyle>

Q_IMPORT_QML_PLUGIN(Quillmote_BatchPlugin)
Q_IMPORT_QML_PLUGIN(Quillmote_MotionPlugin)
Q_IMPORT_QML_PLUGIN(Quillmote_WindowPlugin)

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }
    // Qt 6.4 does not look for the modules' qmldir files in the resources by itself.
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
};

QUICK_TEST_MAIN_WITH_SETUP(window_status_views, Setup)
#include "tst_status_views.moc"
