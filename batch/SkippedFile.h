#pragma once

#include "core/Problem.h"

#include <QUrl>

namespace quillmote {

// A source the batch went past without asking, as the user chose for every later file whose
// copy came out no smaller than it: no copy was kept, and the results list it with its sizes.
struct SkippedFile {
    QUrl source;
    Sizes sizes;
    friend bool operator==(const SkippedFile&, const SkippedFile&) = default;
};

}  // namespace quillmote
