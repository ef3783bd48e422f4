#pragma once

#include "batch/SaveFailure.h"

#include <QString>

namespace quillmote {

// "Couldn’t Save PDF"
QString saveFailureTitle();
// Names the file and the folder, and suggests another folder.
QString saveFailureMessage(const SaveFailure& failure);

}  // namespace quillmote
