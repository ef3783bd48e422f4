/*
 * Chooses the footer's row and its closing button's title from the batch's state.
 */
#include "window/FooterRow.h"

#include <QCoreApplication>

namespace quillmote {

FooterRow footerRow(const Phase& phase, bool hasNextFile) {
    if (phase.isChecking() || phase.isCompressing()) {
        return FooterRow::running;
    }
    if (const Problem* problem = phase.problem()) {
        // A full disk counts as the last problem even when files remain, so the row with a next
        // file is not offered for it.
        return hasNextFile && problem->kind != Problem::Kind::diskFull ? FooterRow::problemWithNext
                                                                       : FooterRow::problemLast;
    }
    return FooterRow::ended;
}

QString endTitle(bool hasResults) {
    return hasResults ? QCoreApplication::translate("Footer", "Keep Results")
                      : QCoreApplication::translate("Footer", "Done");
}

}  // namespace quillmote
