#pragma once

// The folder given with --output: checked before the run, so that what is wrong with it is
// said in the user's words and with its path as given, and opened by the batch like the
// stored folder.

#include "batch/Batch.h"

#include <QString>

#include <optional>

namespace quillmote::compress {

enum class FolderFault { Missing, NotAFolder, NotWritable };

// What keeps the folder from taking copies; none when it can.
std::optional<FolderFault> faultOf(const QString& folder);

// The line that says what is wrong, naming the folder as `given`.
QString faultText(FolderFault fault, const QString& given);

// The batch's hook: the folder's canonical path, or a FileError as OutputFolder::open throws.
Batch::OpenFolder openGivenFolder(const QString& folder);

}  // namespace quillmote::compress
