#pragma once

// What the results say of the files the batch skipped without asking, each because its copy
// came out no smaller than its source.

#include "batch/SkippedFile.h"

#include <QString>

namespace quillmote::texts {

// "{n} files skipped: the original is smaller", above the list of them and in the
// announcement of the batch's end.
QString skippedHeading(qsizetype count);
// "{original} → {copy}", beside the file's name.
QString skippedSummary(const SkippedFile& file);
// "{name}, skipped, original is smaller: {original}, copy {copy}": what assistive
// technology reads for the file's row.
QString skippedAccessibleName(const SkippedFile& file);

}  // namespace quillmote::texts
