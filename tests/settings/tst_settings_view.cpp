// Runs the settings view's Qt Quick tests in a private home, with a probe that lets them read
// and replace the preferences file as another process would.

#include "tests/support/TestHome.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QLocale>
#include <QQmlEngine>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Quillmote_SettingsPlugin)

class PreferencesProbe : public QObject {
    Q_OBJECT

public:
    // The file's text, empty when there is none.
    Q_INVOKABLE QString stored() const { return QString::fromUtf8(TestHome::preferences()); }
    Q_INVOKABLE void replace(const QString& json) const { TestHome::writePreferences(json.toUtf8()); }
    Q_INVOKABLE QString makeFolder(const QString& name) const { return home_->folder(name); }
    // A fresh home for the next test function.
    Q_INVOKABLE void reset() { home_ = std::make_unique<TestHome>(); }

private:
    std::unique_ptr<TestHome> home_ = std::make_unique<TestHome>();
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        engine->addImportPath(QStringLiteral("qrc:/"));
        qmlRegisterSingletonInstance("SettingsTest", 1, 0, "Preferences", &probe_);
    }

private:
    PreferencesProbe probe_;
};

QUICK_TEST_MAIN_WITH_SETUP(settings_view, Setup)
#include "tst_settings_view.moc"
