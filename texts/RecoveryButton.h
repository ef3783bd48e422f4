#pragma once

// Which button leads out of a problem.

#include "core/Problem.h"
#include "settings/Quality.h"

#include <QString>

namespace quillmote::texts {

enum class RecoveryButton {
    ReplacePDF,  // choose one PDF to take the failed file's place
    Retry,       // process the failed file again with the same settings
    TryLowSize,  // process it again with the Low Size preset
};

// Whether the Low Size preset would make a difference for this problem, given the settings
// the failed run used. For a page too large only the resolution matters, and only when the
// page fits the bitmap's bounds at Low Size's.
bool lowSizeCanHelp(const Problem& problem, const Quality::Settings& used, const Quality::Settings& low);
bool lowSizeCanHelp(const Problem& problem, const Quality::Settings& used);

RecoveryButton recoveryButton(const Problem& problem, const Quality::Settings& used,
                              const Quality::Settings& low);
RecoveryButton recoveryButton(const Problem& problem, const Quality::Settings& used);

// The button's translated title.
QString recoveryTitle(RecoveryButton button);

}  // namespace quillmote::texts
