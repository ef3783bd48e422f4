#include "texts/SkippedFileTexts.h"

#include "texts/ByteCount.h"
#include "texts/SizesTexts.h"

#include <QCoreApplication>

namespace quillmote::texts {

QString skippedHeading(qsizetype count) {
    // English has no plural form for one in Qt's source texts, so one file has a text of its own.
    if (count == 1) {
        return QCoreApplication::translate("SkippedFiles", "1 file skipped: the original is smaller");
    }
    const int n = static_cast<int>(count);
    return QCoreApplication::translate("SkippedFiles", "%n files skipped: the original is smaller", nullptr,
                                       n);
}

QString skippedSummary(const SkippedFile& file) {
    return sizesSummary(file.sizes);
}

QString skippedAccessibleName(const SkippedFile& file) {
    return QCoreApplication::translate("SkippedFiles", "%1, skipped, original is smaller: %2, copy %3")
        .arg(file.source.fileName(), byteCount(file.sizes.original), byteCount(file.sizes.copy));
}

}  // namespace quillmote::texts
