#pragma once

#include "compressor/engine/MuPDF.h"
#include "core/Password.h"

namespace quillmote::Compressor {

// Whether the document was unlocked with the password, or needed none. MuPDF has already
// tried the empty password while opening. Throws Failure Locked when it needs one and
// `password` is empty, WrongPassword when `password` does not open it (as the user or the
// owner password), never naming the password in either.
enum class Unlocked { WithoutPassword, WithPassword };
Unlocked unlock(fz_context* ctx, fz_document* doc, const Password& password);

}  // namespace quillmote::Compressor
