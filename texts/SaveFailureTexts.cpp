/*
 * Words the alert shown when a finished PDF cannot be saved.
 */
#include "texts/SaveFailureTexts.h"

#include <QCoreApplication>

namespace quillmote::texts {

QString saveFailureTitle() {
    return QCoreApplication::translate("SaveFailureAlert", "Couldn\u2019t Save PDF");
}

QString saveFailureMessage(const SaveFailure& failure) {
    // Both names go into one arg call, so a "%2" inside the file name is not replaced by the
    // folder.
    return QCoreApplication::translate("SaveFailureAlert",
                                       "\u201c%1\u201d couldn\u2019t be saved to \u201c%2\u201d. Choose "
                                       "another folder in Settings, then "
                                       "try again.")
        .arg(failure.file, failure.folder);
}

}  // namespace quillmote::texts
