// The window's views under Qt Quick Test, with the fixture as the singleton Fixture of the
// module Quillmote.Test.

#include "ViewFixture.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QQmlEngine>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Quillmote_BatchPlugin)
Q_IMPORT_QML_PLUGIN(Quillmote_MotionPlugin)
Q_IMPORT_QML_PLUGIN(Quillmote_WindowPlugin)

class Setup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("Quillmote.Test", 1, 0, "Fixture", &fixture_);
    }

private:
    ViewFixture fixture_;
};

QUICK_TEST_MAIN_WITH_SETUP(window_view, Setup)
#include "tst_window_view.moc"
