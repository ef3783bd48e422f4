#pragma once

// The texts of the progress row.

#include "batch/Phase.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <optional>

namespace quillmote::texts {

// The name of the file at index, or an empty text when index is outside files (only for a
// moment after skipping the last file).
QString currentFileName(const QList<QUrl>& files, std::int64_t index);

// "File {i} of {n}" for the zero-based index.
QString fileNumber(std::int64_t index, std::int64_t count);

// How many files of a batch of count come after the one at the zero-based index, for the
// problem that stopped there; empty for a batch of one file, where it would say nothing.
QString filesAfter(std::int64_t index, std::int64_t count);

// "Checking {file}" or "Compressing {file}": the progress bar's accessible name.
QString progressLabel(const Phase& phase, const QString& file);

// "{d} / {n} pages" while compressing, "Finding the size…" while the pages are drawn to find
// the size a copy fits under; one space otherwise, so the line keeps its height.
QString pagesText(const Phase& phase);

// done / pageCount while compressing; none while checking or finding the size, where the
// bar is indeterminate.
std::optional<double> progressFraction(const Phase& phase);

}  // namespace quillmote::texts
