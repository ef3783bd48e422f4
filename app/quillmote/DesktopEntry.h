#pragma once

#include <QString>

namespace quillmote {

// The name of the application's desktop file without ".desktop": how the desktop knows it
// by in notifications and launchers.
QString desktopEntryName();

}  // namespace quillmote
