/*
 * Words the progress of a batch for display, from a zero-based index, a count and the current
 * phase. The functions keep no state of their own, so the caller asks again whenever the phase or
 * the index moves. pagesText and progressFraction read the same compressing state and split on
 * findingSize alike, which keeps the line and the bar in step.
 */
#include "texts/BatchStatusTexts.h"

#include <QCoreApplication>

namespace quillmote::texts {

QString currentFileName(const QList<QUrl>& files, std::int64_t index) {
    // The check comes first because QList::at requires an index inside the list.
    if (index < 0 || index >= files.size()) {
        return {};
    }
    return files.at(index).fileName();
}

QString fileNumber(std::int64_t index, std::int64_t count) {
    return QCoreApplication::translate("BatchStatus", "File %1 of %2").arg(index + 1).arg(count);
}

QString filesAfter(std::int64_t index, std::int64_t count) {
    // At index 2 of 5, two files follow; an index equal to count gives -1 and an empty text.
    const std::int64_t after = count - index - 1;
    if (count <= 1 || after < 0) {
        return {};
    }
    if (after == 0) {
        return QCoreApplication::translate("BatchStatus", "No more files after this one");
    }
    // English has no plural form for one in Qt's source texts, so one file has a text of its own.
    if (after == 1) {
        return QCoreApplication::translate("BatchStatus", "1 more file after this one");
    }
    // translate takes its plural number as an int.
    const int n = static_cast<int>(after);
    return QCoreApplication::translate("BatchStatus", "%n more files after this one", nullptr, n);
}

QString progressLabel(const Phase& phase, const QString& file) {
    return (phase.isChecking() ? QCoreApplication::translate("BatchStatus", "Checking %1")
                               : QCoreApplication::translate("BatchStatus", "Compressing %1"))
        .arg(file);
}

QString pagesText(const Phase& phase) {
    if (const auto* compressing = phase.compressing(); compressing && compressing->findingSize)
        return QCoreApplication::translate("BatchStatus", "Finding the size…");
    if (const auto* compressing = phase.compressing()) {
        return QCoreApplication::translate("BatchStatus", "%1 / %2 pages")
            .arg(compressing->done)
            .arg(compressing->pageCount);
    }
    return QStringLiteral(" ");
}

std::optional<double> progressFraction(const Phase& phase) {
    if (const auto* compressing = phase.compressing(); compressing && !compressing->findingSize) {
        // Converted before dividing, so that 4 of 10 pages gives 0.4, not a whole-number 0.
        return static_cast<double>(compressing->done) / static_cast<double>(compressing->pageCount);
    }
    return std::nullopt;
}

}  // namespace quillmote::texts
