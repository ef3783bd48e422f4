#pragma once

// The folder compressed copies are written into: the user's Downloads folder, or the folder
// the user chose, remembered across launches as a bookmark record in the preferences.

#include <QString>

namespace quillmote::OutputFolder {

// The chosen folder's name, or "Downloads" when none is stored.
QString name();

// The absolute path of the folder to write into. Throws FileError: the chosen folder's path is
// gone or no folder (the errno of the lookup), it lies in a trash (noSuchFile), it is not
// writable (noPermission); without a chosen folder, Downloads is missing (noSuchFile).
// A chosen folder whose identity changed since it was saved is saved again, silently.
QString open();

// Where the folder chooser opens: the output folder as stored when it is still a folder, else
// Downloads, else the home folder. Reads only; nothing is saved or renewed.
QString chooserStart();

// Remembers the folder as the output folder. Throws FileError when it is no folder or the
// preferences cannot be written; the stored choice is then unchanged.
void save(const QString& folder);

}  // namespace quillmote::OutputFolder
