#pragma once

// Which row of commands the footer offers for a phase.

#include "batch/Phase.h"

#include <QString>

namespace quillmote::texts {

enum class FooterRow {
    Running,          // preset name, Cancel
    ProblemWithNext,  // Cancel, Skip File, recovery
    ProblemLast,      // Done or Keep Results, recovery
    Ended,            // Show in Finder, Clear
};

// A full disk offers no skip: every later file would fail the same way.
FooterRow footerRow(const Phase& phase, bool hasNextFile);

// The title of the button that ends the batch at a problem with no file to skip to.
QString endButtonTitle(bool hasResults);

}  // namespace quillmote::texts
