/*
 * Explains why a batch takes no files now. The save failure is tested first, so its text wins when
 * a problem is waiting too; with neither, the result is empty.
 */
#include "texts/RefusedFiles.h"

#include <QCoreApplication>

namespace quillmote::texts {

QString refusedFiles(const Phase& phase, bool hasSaveFailure) {
    if (hasSaveFailure) {
        return QCoreApplication::translate(
            "RefusedFiles",
            "Quillmote could not save a copy. Deal with that first, then open the files again.");
    }
    if (phase.isProblem()) {
        return QCoreApplication::translate(
            "RefusedFiles",
            "Quillmote is waiting for you to decide about a file. Open these again after that.");
    }
    return {};
}

}  // namespace quillmote::texts
