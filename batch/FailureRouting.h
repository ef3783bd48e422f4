#pragma once

// Where the ways a file can fail go: to a problem of that file, which the batch stops at with
// its ways on, or to a failure to save, which ends the batch. The one place that decides it.

#include "core/Problem.h"

#include <QString>

#include <exception>
#include <variant>

namespace quillmote {

// A copy that cannot be saved in the output folder, and why.
struct UnsavedCopy {
    QString reason;
};

using FileFailure = std::variant<Problem, UnsavedCopy>;

// What the user is shown for the error a file ended with.
FileFailure routeFailure(std::exception_ptr error);

// Why an exception ended a file, in words for the log and the command line.
QString reasonOf(std::exception_ptr error);

// The problem's kind in words for the log.
const char* nameOf(Problem::Kind kind);

}  // namespace quillmote
