/*
 * Words the sizes of a copy and what became of its pages. Sizes are formatted by byteCount in both
 * the visible and the spoken form, so the two agree on the figures and differ in order and
 * wording.
 */
#include "texts/SizesTexts.h"

#include "texts/ByteCount.h"

#include <QCoreApplication>
#include <QLocale>

namespace quillmote::texts {

QString sizesSummary(const Sizes& sizes) {
    return byteCount(sizes.original) + QStringLiteral(" \u2192 ") + byteCount(sizes.copy);
}

QString spokenSizes(const Sizes& sizes) {
    return QCoreApplication::translate("Sizes", "%1, original %2")
        .arg(byteCount(sizes.copy), byteCount(sizes.original));
}

QString unlockedNote(bool unlocked) {
    return unlocked ? QCoreApplication::translate("Sizes", "Not password-protected") : QString();
}

QString mixedPagesSummary(const std::optional<MixedPages>& mixed) {
    if (!mixed)
        return {};
    // Zero pictures is tested before the comparison with pages, so a count of 0 of 0 does not read
    // as every page being a picture.
    if (mixed->pictures == 0)
        return mixed->imagesRecompressed
                   ? QCoreApplication::translate("Sizes", "Pages kept, their images made smaller")
                   : QCoreApplication::translate("Sizes", "No page changed, only rewritten");
    if (mixed->pictures == mixed->pages)
        return QCoreApplication::translate("Sizes", "Every page as a picture");
    // Left for counts strictly between none and all, written with the locale's digits and
    // grouping.
    return QCoreApplication::translate("Sizes", "%1 of %2 pages as pictures")
        .arg(QLocale().toString(mixed->pictures), QLocale().toString(mixed->pages));
}

}  // namespace quillmote::texts
