/*
 * Opening follows canStart alone, whatever the phase; the other two need a finished batch.
 */
#include "window/rules/CommandStates.h"

namespace quillmote {

CommandStates commandStates(const Phase& phase, bool canStart, bool hasCopies) {
    return {.open = canStart, .showInFinder = phase.isFinished() && hasCopies, .clear = phase.isFinished()};
}

}  // namespace quillmote
