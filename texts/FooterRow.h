#pragma once

// Which row of commands the footer offers for a phase.

#include "batch/Phase.h"

#include <QObject>
#include <QString>

namespace quillmote::texts {

// The meta-object of the whole namespace, here because the footer's view compares its row
// against these enumerators by name (the window exposes it to QML as FooterRow).
Q_NAMESPACE

enum class FooterRow {
    Running,          // preset name, Cancel
    ProblemWithNext,  // Cancel, Skip File, Skip All Small Files where offered, recovery
    ProblemLast,      // Done or Keep Results, recovery
    Ended,            // Show in Folder, Clear
};
Q_ENUM_NS(FooterRow)

// A full disk offers no skip: every later file would fail the same way.
FooterRow footerRow(const Phase& phase, bool hasNextFile);

// Whether the row offers to skip this file and every later one whose copy is no smaller than
// its source: at such a copy, with files after it.
bool offersSkipAllSmallFiles(const Phase& phase, bool hasNextFile);

// The title of the button that ends the batch at a problem with no file to skip to.
QString endButtonTitle(bool hasResults);

}  // namespace quillmote::texts
