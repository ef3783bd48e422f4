#pragma once

// The launcher entry API that docks and task bars (Unity, KDE Plasma, Dash to Dock) listen
// to: a com.canonical.Unity.LauncherEntry.Update signal on the session bus naming the
// application by its desktop file.

#include <QDBusConnection>
#include <QString>

namespace quillmote {

// Shows `progress` (0 to 1) on the launcher entry of the desktop file `desktopEntry` (named
// without ".desktop"), or hides it.
void updateLauncherEntry(const QString& desktopEntry, double progress, bool visible,
                         QDBusConnection bus = QDBusConnection::sessionBus());

}  // namespace quillmote
