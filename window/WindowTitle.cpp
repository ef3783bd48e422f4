/*
 * Words the window title from the phase and the number of results; running work takes precedence
 * over results that are leaving.
 */
#include "window/WindowTitle.h"

namespace quillmote {

QString windowTitle(const Phase& phase, qsizetype results, std::optional<qsizetype> departingResults) {
    const QString product = QStringLiteral("Quillmote");
    if (phase.isCompressing()) {
        return QStringLiteral("Compressing");
    }
    if (phase.isChecking()) {
        return QStringLiteral("Checking");
    }
    // Departing results replace the current count, so 3 departing and 0 left still read as 3
    // ready, even when idle.
    const qsizetype shown = departingResults.value_or(results);
    if (shown == 0) {
        return product;
    }
    if (!phase.isFinished() && !departingResults) {
        return product;
    }
    if (shown == 1) {
        return QStringLiteral("1 PDF ready");
    }
    return QStringLiteral("%1 PDFs ready").arg(shown);
}

}  // namespace quillmote
