#pragma once

#include "batch/SaveFailure.h"

#include <QString>

namespace quillmote::texts {

// "Couldn’t Save PDF"
QString saveFailureTitle();
// Names the file and the folder, and suggests another folder.
QString saveFailureMessage(const SaveFailure& failure);

}  // namespace quillmote::texts
