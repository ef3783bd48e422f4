#pragma once

#include <QString>

namespace quillmote {

// A copy that could not be saved in the output folder: what the alert names.
struct SaveFailure {
    QString file;
    QString folder;
    // Why, in English, for the log and the command line; the alert does not show it.
    QString reason{};
    friend bool operator==(const SaveFailure&, const SaveFailure&) = default;
};

}  // namespace quillmote
