// The window's views under the German translation, installed as the program installs it.

#include "tests/window/QuickTestModules.h"
#include "texts/Translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QtQuickTest>

// Runs the Qt Quick tests of the views with German as the default locale; the slots of Setup
// prepare the application first and the QML engine after it.
Q_IMPORT_QML_PLUGIN(Quillmote_TestPlugin)

class Setup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        quillmote::test::useApplicationStyle();
        // Set before the translations are installed, so code that asks for the default locale from
        // here on gets German.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        quillmote::texts::installTranslations(*QCoreApplication::instance());
    }
    void qmlEngineAvailable(QQmlEngine* engine) { quillmote::test::findModulesInResources(*engine); }
};

int main(int argc, char* argv[]) {
    return quillmote::test::runQuickTests<Setup>(argc, argv, "window_german_view");
}
#include "tst_german_view.moc"
