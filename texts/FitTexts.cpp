/*
 * Words the outcome of fitting a copy under a size limit. fitSummary picks between the two
 * summaries by whether the copy fits; the limit always goes through targetSizeText and the size
 * reached through byteCount.
 */
#include "texts/FitTexts.h"

#include "settings/TargetSize.h"
#include "texts/ByteCount.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace quillmote::texts {

QString fitUnderName(std::int64_t targetSize) {
    return QCoreApplication::translate("Fit", "Fit under %1").arg(targetSizeText(targetSize));
}

QString madeAtSummary(double dpi, double jpegQuality) {
    const QLocale locale;
    // Both values are rounded to whole numbers: 109.6 dpi reads 110, and a quality of 0.6 reads 60
    // with the locale's percent sign.
    return QCoreApplication::translate("Fit", "Made at %1 dpi, quality %2")
        .arg(locale.toString(std::lround(dpi)),
             locale.toString(std::lround(jpegQuality * 100)) + locale.percent());
}

QString notFittedSummary(std::int64_t targetSize, std::int64_t copySize) {
    return QCoreApplication::translate("Fit", "Could not fit under %1: the smallest readable copy is %2")
        .arg(targetSizeText(targetSize), byteCount(copySize));
}

QString fitSummary(const std::optional<FittedCopy>& fit, std::int64_t copySize) {
    // No value means no limit was asked for, so copySize goes unused.
    if (!fit)
        return {};
    return fit->fits ? madeAtSummary(fit->dpi, fit->jpegQuality)
                     : notFittedSummary(fit->targetSize, copySize);
}

}  // namespace quillmote::texts
