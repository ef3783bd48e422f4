// Runs the settings view's Qt Quick tests in a private home, with the probe of module
// SettingsTest that lets them read and replace the preferences file as another process would.

#include <QtQml/qqmlextensionplugin.h>
#include <QApplication>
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

// A widgets application, as the program is one: the folder chooser is then Qt Widgets' folder
// dialog where no desktop chooser is loaded.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "settings_view", nullptr, &setup);
}
#include "tst_settings_view.moc"
