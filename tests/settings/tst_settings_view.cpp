// Runs the settings view's Qt Quick tests in a private home, with the probe of module
// SettingsTest that lets them read and replace the preferences file as another process would.

#include <QtQml/qqmlextensionplugin.h>
#include <QLocale>
#include <QQmlEngine>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Quillmote_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(SettingsTestPlugin)

class Setup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        engine->addImportPath(QStringLiteral("qrc:/"));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(settings_view, Setup)
#include "tst_settings_view.moc"
