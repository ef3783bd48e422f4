#pragma once

#include "compressor/Compressor.h"
#include "core/Problem.h"

namespace quillmote {

// The problem the user is shown for a failure of the engine. The window tells only the kinds
// a user can act on apart; the reason keeps what happened underneath, and says so when it
// was the engine's own fault.
Problem problemFor(const Compressor::Failure& failure);

}  // namespace quillmote
