/*
 * Chooses the one button to offer for a problem, from its kind and the quality settings used, and
 * gives that button its title. The overloads without low fill in the settings of Quality::lowSize
 * and pass on to the full ones, which hold the rules.
 */
#include "window/Recovery.h"

#include <QCoreApplication>

namespace quillmote {

using Kind = Problem::Kind;

bool lowSizeCanHelp(const Problem& problem, const Quality::Settings& used, const Quality::Settings& low) {
    if (used.dpi > low.dpi) {
        return true;
    }
    // JPEG quality does not alter a page's pixel dimensions, so for pageTooLarge only a lower
    // resolution counts. At equal dpi, quality 80 against 50 gives true for originalSmaller and
    // false for pageTooLarge.
    return problem.kind != Kind::pageTooLarge && used.jpegQuality > low.jpegQuality;
}

bool lowSizeCanHelp(const Problem& problem, const Quality::Settings& used) {
    return lowSizeCanHelp(problem, used, Quality(Quality::lowSize).settings());
}

RecoveryButton recoveryButton(const Problem& problem, const Quality::Settings& used,
                              const Quality::Settings& low) {
    switch (problem.kind) {
        case Kind::diskFull:
            return RecoveryButton::retry;
        case Kind::pageTooLarge:
        case Kind::originalSmaller:
            // A run already at the low settings has nothing left to lower, so it gets the replace
            // button.
            return lowSizeCanHelp(problem, used, low) ? RecoveryButton::tryLowSize
                                                      : RecoveryButton::replacePDF;
        case Kind::locked:
        case Kind::notPDF:
        case Kind::unreadable:
            return RecoveryButton::replacePDF;
    }
    return RecoveryButton::replacePDF;
}

RecoveryButton recoveryButton(const Problem& problem, const Quality::Settings& used) {
    return recoveryButton(problem, used, Quality(Quality::lowSize).settings());
}

QString recoveryTitle(RecoveryButton button) {
    switch (button) {
        case RecoveryButton::replacePDF:
            return QCoreApplication::translate("Recovery", "Replace PDF\u2026");
        case RecoveryButton::retry:
            return QCoreApplication::translate("Recovery", "Retry");
        case RecoveryButton::tryLowSize:
            return QCoreApplication::translate("Recovery", "Try Low Size");
    }
    return {};
}

}  // namespace quillmote
