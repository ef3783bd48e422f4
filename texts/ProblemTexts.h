#pragma once

// What the window and the command line say about a problem. Plain strings, not translated:
// they describe the file, like the sizes inside them.

#include "core/Problem.h"

#include <QString>

namespace quillmote {

QString title(const Problem& problem);
QString advice(const Problem& problem);
// What assistive technology reads for the advice line.
QString spokenAdvice(const Problem& problem);
// The spoken announcement when a batch stops at the file named fileName.
QString announcement(const Problem& problem, const QString& fileName);

}  // namespace quillmote
