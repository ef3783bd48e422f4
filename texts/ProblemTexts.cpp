#include "texts/ProblemTexts.h"

#include "texts/SizesTexts.h"

namespace quillmote::texts {

using Kind = Problem::Kind;

QString problemTitle(const Problem& problem) {
    switch (problem.kind) {
        case Kind::OriginalSmaller:
            return QStringLiteral("Original is smaller");
        case Kind::Locked:
            return QStringLiteral("Password required");
        case Kind::NotPDF:
            return QStringLiteral("Not a PDF");
        case Kind::Unreadable:
            return QStringLiteral("Cannot read PDF");
        case Kind::PageTooLarge:
            return QStringLiteral("Page too large");
        case Kind::DiskFull:
            return QStringLiteral("Disk full");
    }
    return {};
}

QString problemAdvice(const Problem& problem) {
    switch (problem.kind) {
        case Kind::OriginalSmaller:
            return sizesSummary(problem.sizes) + QStringLiteral(" \u00b7 Copy discarded");
        case Kind::Locked:
            return QStringLiteral("Choose an unlocked copy");
        case Kind::NotPDF:
            return QStringLiteral("Select a PDF document");
        case Kind::Unreadable:
            return QStringLiteral("Select a valid copy");
        case Kind::PageTooLarge:
            return QStringLiteral("Use a lower resolution or another PDF");
        case Kind::DiskFull:
            return QStringLiteral("Free up space to continue");
    }
    return {};
}

QString spokenAdvice(const Problem& problem) {
    if (problem.kind == Kind::OriginalSmaller) {
        return QStringLiteral("Copy discarded. ") + spokenSizes(problem.sizes);
    }
    return problemAdvice(problem);
}

QString problemAnnouncement(const Problem& problem, const QString& fileName) {
    return problemTitle(problem) + QStringLiteral(", ") + fileName + QStringLiteral(". ") +
           spokenAdvice(problem);
}

}  // namespace quillmote::texts
