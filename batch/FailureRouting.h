#pragma once

// Where the ways a file can fail go: to a problem of that file, which the batch stops at with
// its ways on, or to a failure to save, which ends the batch. The one place that decides it.

#include "core/Problem.h"

#include <QString>

#include <exception>
#include <optional>
#include <variant>

namespace quillmote {

// A copy that cannot be saved in the output folder, and why.
struct UnsavedCopy {
    QString reason;
};

using FileFailure = std::variant<Problem, UnsavedCopy>;

// What the user is shown for the error a file ended with.
FileFailure routeFailure(std::exception_ptr error);

// The sizes of a copy no smaller than its source, where the user chose to skip every such
// file of the batch without being asked: that file goes by. None for a failure that still
// stops the batch, which is every other one.
std::optional<Sizes> skippedWithoutAsking(const FileFailure& failure, bool skipsSmallFiles);

// Why an exception ended a file, in words for the log and the command line.
QString reasonOf(std::exception_ptr error);

// The problem's kind in words for the log.
const char* nameOf(Problem::Kind kind);

}  // namespace quillmote
