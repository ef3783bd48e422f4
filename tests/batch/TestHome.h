#pragma once

// The shell's tests find their helpers in this folder and tests/window only; the home itself
// is shared by every test folder.
#include "../support/TestHome.h"
