#include "texts/SizesTexts.h"

#include "texts/ByteCount.h"

namespace quillmote::texts {

QString sizesSummary(const Sizes& sizes) {
    return byteCount(sizes.original) + QStringLiteral(" \u2192 ") + byteCount(sizes.copy);
}

QString spokenSizes(const Sizes& sizes) {
    return byteCount(sizes.copy) + QStringLiteral(", original ") + byteCount(sizes.original);
}

}  // namespace quillmote::texts
