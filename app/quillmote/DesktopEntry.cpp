/*
 * Gives the desktop file name set on the application, or "quillmote" without one.
 */
#include "app/quillmote/DesktopEntry.h"

#include <QGuiApplication>

namespace quillmote {

QString desktopEntryName() {
    const QString name = QGuiApplication::desktopFileName();
    return name.isEmpty() ? QStringLiteral("quillmote") : name;
}

}  // namespace quillmote
