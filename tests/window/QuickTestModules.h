#pragma once

// What each Qt Quick test program of the window needs: the application's QML modules, linked
// in statically, and the place where their qmldir files are found. Include it in one source
// file per program.

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <QApplication>
#include <QQmlEngine>
#include <QQuickStyle>

Q_IMPORT_QML_PLUGIN(Quillmote_BatchPlugin)
Q_IMPORT_QML_PLUGIN(Quillmote_MotionPlugin)
Q_IMPORT_QML_PLUGIN(Quillmote_WindowPlugin)

namespace quillmote::test {

// The style the application itself uses.
inline void useApplicationStyle() {
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
}

// Qt 6.4 does not look for the modules' qmldir files in the resources by itself.
inline void findModulesInResources(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/"));
}

// Runs the program's Qt Quick tests in a widgets application, as the program is one: where no
// desktop file chooser is loaded, its open panels are Qt Widgets' file dialogs.
template <typename Setup>
int runQuickTests(int argc, char* argv[], const char* name, const char* sourceDir = nullptr) {
    QApplication application(argc, argv);
    Setup setup;
    return quick_test_main_with_setup(argc, argv, name, sourceDir, &setup);
}

}  // namespace quillmote::test
