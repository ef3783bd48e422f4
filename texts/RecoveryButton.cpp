/*
 * Picks the way out of a problem by its kind and, for two kinds, by whether lower settings would
 * change the outcome. The overloads without `low` fill in the Low Size preset and pass on to the
 * full ones, which therefore hold all the logic and can be called with other settings.
 */
#include "texts/RecoveryButton.h"

#include <QCoreApplication>

namespace quillmote::texts {

using Kind = Problem::Kind;

bool lowSizeCanHelp(const Problem& problem, const Quality::Settings& used, const Quality::Settings& low) {
    // An empty largestDPI sets no upper bound. With 200 dpi used and 100 as low, a largest of 120
    // gives true and one of 90 gives false.
    if (problem.kind == Kind::PageTooLarge)
        return used.dpi > low.dpi && (!problem.largestDPI || low.dpi <= *problem.largestDPI);
    // Either value being lower is enough, as each can shrink the copy; when neither is, the same
    // attempt would be repeated.
    return used.dpi > low.dpi || used.jpegQuality > low.jpegQuality;
}

bool lowSizeCanHelp(const Problem& problem, const Quality::Settings& used) {
    return lowSizeCanHelp(problem, used, Quality(Quality::lowSize).settings());
}

RecoveryButton recoveryButton(const Problem& problem, const Quality::Settings& used,
                              const Quality::Settings& low) {
    switch (problem.kind) {
        case Kind::DiskFull:
            return RecoveryButton::Retry;
        case Kind::PageTooLarge:
        case Kind::OriginalSmaller:
            // Once the failed run used settings as low as these, another file is offered, so the
            // user is not led round in a circle.
            return lowSizeCanHelp(problem, used, low) ? RecoveryButton::TryLowSize
                                                      : RecoveryButton::ReplacePDF;
        case Kind::Locked:
        case Kind::WrongPassword:
        case Kind::NotPDF:
        case Kind::Unreadable:
            return RecoveryButton::ReplacePDF;
    }
    return RecoveryButton::ReplacePDF;
}

RecoveryButton recoveryButton(const Problem& problem, const Quality::Settings& used) {
    return recoveryButton(problem, used, Quality(Quality::lowSize).settings());
}

QString recoveryTitle(RecoveryButton button) {
    switch (button) {
        case RecoveryButton::ReplacePDF:
            return QCoreApplication::translate("Recovery", "Replace PDF\u2026");
        case RecoveryButton::Retry:
            return QCoreApplication::translate("Recovery", "Retry");
        case RecoveryButton::TryLowSize:
            return QCoreApplication::translate("Recovery", "Try Low Size");
    }
    return {};
}

}  // namespace quillmote::texts
