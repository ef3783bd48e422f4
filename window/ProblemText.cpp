/*
 * Words a problem by its kind: a title, advice to display and advice to speak. announcement()
 * joins title, file name and spoken advice into one string. The functions keep no state, and only
 * originalSmaller reads the problem's sizes.
 */
#include "window/ProblemText.h"

#include "window/SizesText.h"

namespace quillmote {

using Kind = Problem::Kind;

QString title(const Problem& problem) {
    switch (problem.kind) {
        case Kind::originalSmaller:
            return QStringLiteral("Original is smaller");
        case Kind::locked:
            return QStringLiteral("Password required");
        case Kind::notPDF:
            return QStringLiteral("Not a PDF");
        case Kind::unreadable:
            return QStringLiteral("Cannot read PDF");
        case Kind::pageTooLarge:
            return QStringLiteral("Page too large");
        case Kind::diskFull:
            return QStringLiteral("Disk full");
    }
    // The switch has no default, so compilers can warn about a kind without a title; a value
    // outside the enumerators ends here.
    return {};
}

QString advice(const Problem& problem) {
    switch (problem.kind) {
        case Kind::originalSmaller:
            return summary(problem.sizes) + QStringLiteral(" \u00b7 Copy discarded");
        case Kind::locked:
            return QStringLiteral("Choose an unlocked copy");
        case Kind::notPDF:
            return QStringLiteral("Select a PDF document");
        case Kind::unreadable:
            return QStringLiteral("Select a valid copy");
        case Kind::pageTooLarge:
            return QStringLiteral("Use a lower resolution or another PDF");
        case Kind::diskFull:
            return QStringLiteral("Free up space to continue");
    }
    return {};
}

QString spokenAdvice(const Problem& problem) {
    // The one kind with a spoken form of its own: the outcome comes before the sizes, while
    // advice() puts it after them.
    if (problem.kind == Kind::originalSmaller) {
        return QStringLiteral("Copy discarded. ") + spokenDescription(problem.sizes);
    }
    return advice(problem);
}

// A locked a.pdf gives "Password required, a.pdf. Choose an unlocked copy".
QString announcement(const Problem& problem, const QString& fileName) {
    return title(problem) + QStringLiteral(", ") + fileName + QStringLiteral(". ") + spokenAdvice(problem);
}

}  // namespace quillmote
