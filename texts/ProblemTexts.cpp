/*
 * Puts a problem into words: a title, advice, an optional hint, and forms for speech.
 * problemAnnouncement joins the title, the file name and spokenAdvice, which differs from the
 * advice on screen only for a copy no smaller than its original. The switches have no default, so
 * a compiler that checks enum switches can point out a kind without a text.
 */
#include "texts/ProblemTexts.h"

#include "texts/SizesTexts.h"

#include <QCoreApplication>

namespace quillmote::texts {

using Kind = Problem::Kind;

QString problemTitle(const Problem& problem) {
    switch (problem.kind) {
        case Kind::OriginalSmaller:
            return QCoreApplication::translate("Problem", "Original is smaller");
        case Kind::Locked:
            return QCoreApplication::translate("Problem", "Password required");
        case Kind::WrongPassword:
            return QCoreApplication::translate("Problem", "Wrong password");
        case Kind::NotPDF:
            return QCoreApplication::translate("Problem", "Not a PDF");
        case Kind::Unreadable:
            return QCoreApplication::translate("Problem", "Cannot read PDF");
        case Kind::PageTooLarge:
            return QCoreApplication::translate("Problem", "Page too large");
        case Kind::DiskFull:
            return QCoreApplication::translate("Problem", "Disk full");
    }
    // Reached only by a value outside the enumerators; the caller then gets an empty text.
    return {};
}

QString problemAdvice(const Problem& problem) {
    switch (problem.kind) {
        case Kind::OriginalSmaller:
            // Only this kind reads problem.sizes; the other texts are fixed.
            return QCoreApplication::translate("Problem", "%1 \u00b7 Copy discarded")
                .arg(sizesSummary(problem.sizes));
        case Kind::Locked:
            return QCoreApplication::translate("Problem", "Choose an unlocked copy");
        case Kind::WrongPassword:
            return QCoreApplication::translate("Problem", "Check the password and try again");
        case Kind::NotPDF:
            return QCoreApplication::translate("Problem", "Select a PDF document");
        case Kind::Unreadable:
            return QCoreApplication::translate("Problem", "Select a valid copy");
        case Kind::PageTooLarge:
            return QCoreApplication::translate("Problem", "Use a lower resolution or another PDF");
        case Kind::DiskFull:
            return QCoreApplication::translate("Problem", "Free up space to continue");
    }
    return {};
}

QString problemHint(const Problem& problem, bool mixedPages) {
    // With mixedPages already on, the hint would name a setting the user has.
    if (problem.kind != Kind::OriginalSmaller || mixedPages)
        return {};
    return QCoreApplication::translate(
        "Problem", "\u201cPictures only where smaller\u201d in Settings keeps such pages.");
}

QString spokenAdvice(const Problem& problem) {
    if (problem.kind == Kind::OriginalSmaller) {
        // The sizes are worded by spokenSizes here, as the arrow and the dot of the visible line
        // are symbols a screen reader may skip or misread.
        return QCoreApplication::translate("Problem", "Copy discarded. %1").arg(spokenSizes(problem.sizes));
    }
    return problemAdvice(problem);
}

QString problemAnnouncement(const Problem& problem, const QString& fileName, const QString& filesAfter) {
    // The three texts go in through one arg call, which replaces all the places in a single pass,
    // so a file name that itself contains "%3" stays as it is.
    const QString announcement = QCoreApplication::translate("Problem", "%1, %2. %3")
                                     .arg(problemTitle(problem), fileName, spokenAdvice(problem));
    // The separator is added only with a text after it, so an announcement without one does not
    // end in a stray full stop.
    return filesAfter.isEmpty() ? announcement : announcement + QStringLiteral(". ") + filesAfter;
}

}  // namespace quillmote::texts
