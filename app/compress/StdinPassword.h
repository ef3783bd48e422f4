#pragma once

// The password of --password-stdin: the first line of standard input, without its line end.
// From a terminal it is asked for on standard error and typed without echo.

#include "core/Password.h"

#include <optional>

namespace quillmote::compress {

// None when standard input ends before it holds any character of a line.
std::optional<Password> readPasswordFromStdin();

}  // namespace quillmote::compress
