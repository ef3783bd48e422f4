/*
 * Chooses the footer's commands from the phase and whether another file follows. Checking and
 * compressing share a row, problems split in two, and every other phase falls through to Ended.
 */
#include "texts/FooterRow.h"

#include <QCoreApplication>

namespace quillmote::texts {

FooterRow footerRow(const Phase& phase, bool hasNextFile) {
    if (phase.isChecking() || phase.isCompressing()) {
        return FooterRow::Running;
    }
    if (const Problem* problem = phase.problem()) {
        return hasNextFile && problem->kind != Problem::Kind::DiskFull ? FooterRow::ProblemWithNext
                                                                       : FooterRow::ProblemLast;
    }
    return FooterRow::Ended;
}

bool offersSkipAllSmallFiles(const Phase& phase, bool hasNextFile) {
    const Problem* problem = phase.problem();
    // The pointer is tested before its kind is read, since it is null outside a problem.
    return hasNextFile && problem && problem->kind == Problem::Kind::OriginalSmaller;
}

QString endButtonTitle(bool hasResults) {
    return hasResults ? QCoreApplication::translate("Footer", "Keep Results")
                      : QCoreApplication::translate("Footer", "Done");
}

}  // namespace quillmote::texts
