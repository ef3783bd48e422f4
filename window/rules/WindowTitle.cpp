#include "window/rules/WindowTitle.h"

#include <QCoreApplication>

namespace quillmote {

QString windowTitle(const Phase& phase, qsizetype results, std::optional<qsizetype> departingResults) {
    const QString product = QStringLiteral("Quillmote");
    if (phase.isCompressing()) {
        return QCoreApplication::translate("WindowTitle", "Compressing");
    }
    if (phase.isChecking()) {
        return QCoreApplication::translate("WindowTitle", "Checking");
    }
    const qsizetype shown = departingResults.value_or(results);
    if (shown == 0) {
        return product;
    }
    if (!phase.isFinished() && !departingResults) {
        return product;
    }
    // English has no plural form for one in Qt's source texts, so one PDF has a text of its own.
    if (shown == 1) {
        return QCoreApplication::translate("WindowTitle", "1 PDF ready");
    }
    const int count = static_cast<int>(shown);
    return QCoreApplication::translate("WindowTitle", "%n PDFs ready", nullptr, count);
}

}  // namespace quillmote
