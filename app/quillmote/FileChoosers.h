#pragma once

// Which file chooser "Choose PDFs…", "Replace PDF…" and the output folder's "Choose…" open.
// Qt takes its dialogs from the platform theme it loads when the application object is made:
// the one QT_QPA_PLATFORMTHEME names, or else one it guesses from XDG_CURRENT_DESKTOP ("gtk3"
// on GNOME-like desktops, "kde" on Plasma, the generic theme elsewhere). Only the portal and
// GTK themes bring a desktop file chooser; the xdgdesktopportal theme claims file dialogs
// even when no portal answers, and its chooser then never opens. Without either, the
// dialogs fall back to Qt Widgets' own file dialog, which selects several files. So the
// choice is made here, before the application object exists, from what the desktop offers.

#include <QString>

#include <optional>

namespace quillmote {

// What start-up knows of the desktop when it picks the file chooser.
struct ChooserDesktop {
    // QT_QPA_PLATFORMTHEME as the user set it.
    QString requestedTheme = {};
    // QT_QPA_PLATFORM; empty for Qt's default.
    QString platform = {};
    // Whether DISPLAY or WAYLAND_DISPLAY names a display.
    bool display = false;
    // XDG_CURRENT_DESKTOP.
    QString currentDesktop = {};
    // The version of org.freedesktop.portal.FileChooser on the session bus; 0 when no portal
    // answers.
    unsigned portalVersion = 0;
    // Whether Qt's theme plugins for the portal and for GTK are installed.
    bool portalTheme = false;
    bool gtkTheme = false;

    friend bool operator==(const ChooserDesktop&, const ChooserDesktop&) = default;
};

// The platform theme to load for the desktop's file chooser, or none to leave Qt's own choice:
// the user's own theme; the portal where it answers with folder choosing (version 3); GTK's
// dialog on a display where GTK is installed, except on Plasma, whose own theme Qt loads.
std::optional<QString> chooserTheme(const ChooserDesktop& desktop);

// The desktop as the environment, Qt's plugin folder and the session bus describe it now.
ChooserDesktop currentChooserDesktop();

// Sets QT_QPA_PLATFORMTHEME to chooserTheme() of the current desktop. Call before the
// application object is made.
void chooseFileChooser();

}  // namespace quillmote
