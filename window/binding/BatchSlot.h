#pragma once

// The batch a view model follows.

#include "batch/Batch.h"
#include "window/binding/FollowSlot.h"

namespace quillmote {

using BatchSlot = FollowSlot<Batch>;

}  // namespace quillmote
