#pragma once

#include "batch/Phase.h"

namespace quillmote {

// Which of the File menu's commands can be chosen.
struct CommandStates {
    bool open = false;
    bool showInFinder = false;
    bool clear = false;
    friend bool operator==(const CommandStates&, const CommandStates&) = default;
};

CommandStates commandStates(const Phase& phase, bool canStart);

}  // namespace quillmote
