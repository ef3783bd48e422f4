/*
 * Joins two byte counts into a visible and a spoken text.
 */
#include "texts/SizesTexts.h"

#include "texts/ByteCount.h"

#include <QCoreApplication>

namespace quillmote::texts {

QString sizesSummary(const Sizes& sizes) {
    return byteCount(sizes.original) + QStringLiteral(" \u2192 ") + byteCount(sizes.copy);
}

QString spokenSizes(const Sizes& sizes) {
    // The copy comes first here, the reverse of the visible order.
    return QCoreApplication::translate("Sizes", "%1, original %2")
        .arg(byteCount(sizes.copy), byteCount(sizes.original));
}

}  // namespace quillmote::texts
