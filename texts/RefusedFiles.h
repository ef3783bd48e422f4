#pragma once

#include "batch/Phase.h"

#include <QString>

namespace quillmote::texts {

// Why files dropped or handed over now are not taken, for a batch in `phase` with or without
// a save failure waiting: a problem waits for the user's decision, or a failure to save for
// its dismissal. Empty when the batch would take them.
QString refusedFiles(const Phase& phase, bool hasSaveFailure);

}  // namespace quillmote::texts
