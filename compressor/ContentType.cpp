#include "compressor/ContentType.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace quillmote::Compressor {

namespace {

const QString pdfType = QStringLiteral("application/pdf");

// Whether the file begins as a PDF does: "%PDF-" within its first 1024 bytes, as much as
// readers allow before the header. One that cannot be read here counts as one; opening it
// then reports why it cannot be read.
bool beginsAsPDF(const QString& path) {
    constexpr qint64 headerWindow = 1024;
    QFile file(path);
    return !file.open(QIODevice::ReadOnly) || file.read(headerWindow).contains("%PDF-");
}

}  // namespace

std::optional<QString> otherContentType(const QString& path) {
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const QMimeDatabase types;
    QMimeType type = types.mimeTypeForFile(path);
    if (type.isValid() && type.inherits(pdfType) && !beginsAsPDF(path))
        type = types.mimeTypeForFile(path, QMimeDatabase::MatchContent);
    if (!type.isValid() || type.isDefault() || type.inherits(pdfType))
        return std::nullopt;
    return type.name();
}

}  // namespace quillmote::Compressor
