#pragma once

namespace quillmote {

// Thrown by work whose stop token was triggered, to leave it silently.
struct Cancelled {};

}  // namespace quillmote
