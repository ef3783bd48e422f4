#include "window/rules/CommandStates.h"

namespace quillmote {

CommandStates commandStates(const Phase& phase, bool canStart) {
    return {.open = canStart, .showInFinder = phase.isFinished(), .clear = phase.isFinished()};
}

}  // namespace quillmote
