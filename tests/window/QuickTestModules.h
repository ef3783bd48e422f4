#pragma once

// What each Qt Quick test program of the window needs: the application's QML modules, linked
// in statically, and the place where their qmldir files are found. Include it in one source
// file per program.

#include <QtQml/qqmlextensionplugin.h>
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

}  // namespace quillmote::test
