#pragma once

class QCoreApplication;

namespace quillmote::texts {

// Installs the program's own translation for the user's languages and Qt's, which words the
// standard buttons and dialogs. Either may be missing: the texts then stay English. Returns
// whether the program's own texts are translated.
bool installTranslations(QCoreApplication& application);

}  // namespace quillmote::texts
