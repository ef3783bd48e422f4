#pragma once

#include "batch/Phase.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quillmote {

// The card's title for the batch's phase. `departingResults` is the number of cleared results
// still fading out, when such a departure is running; their count stays on show until it ends.
QString windowTitle(const Phase& phase, qsizetype results, std::optional<qsizetype> departingResults);

}  // namespace quillmote
