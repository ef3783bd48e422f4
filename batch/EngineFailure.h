#pragma once

#include "compressor/Compressor.h"
#include "core/Problem.h"

#include <new>

namespace quillmote {

// The problem the user is shown for a failure of the engine. The window tells only the kinds
// a user can act on apart; the reason keeps what happened underneath, and says so when it
// was the engine's own fault.
Problem problemFor(const Compressor::Failure& failure);

// The problem for a file whose compression ran out of memory: the file asked for more than
// there was, which says nothing of the folder it was to be saved in.
Problem problemForOutOfMemory(const std::bad_alloc& exhausted);

}  // namespace quillmote
