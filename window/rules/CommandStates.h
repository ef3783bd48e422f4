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

// `hasCopies`: whether the batch made any copy, which "Show in Folder" shows; a batch that
// skipped all its files ends with none.
CommandStates commandStates(const Phase& phase, bool canStart, bool hasCopies);

}  // namespace quillmote
