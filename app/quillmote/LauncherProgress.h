#pragma once

// The batch's progress for the desktop's launcher entry (the dock's or task bar's icon),
// where the desktop shows one: the share of the whole batch done while it works, hidden
// once it ends. It changes in whole percents only, so that a document of many small pages
// does not flood the session bus.

#include "batch/Phase.h"

#include <QObject>
#include <QtGlobal>

#include <cstdint>
#include <optional>

namespace quillmote {

class Batch;

// The share of the batch done, from 0 to 1, counting the current file's pages: none unless
// the batch works. `index` is the current file's among `fileCount`. While the size a copy
// must fit under is found, the file counts as begun and no further: the pages drawn for that
// tell nothing of how much is left, one copy after it or three.
std::optional<double> batchProgress(const Phase& phase, std::int64_t index, qsizetype fileCount);

class LauncherProgress : public QObject {
    Q_OBJECT

public:
    explicit LauncherProgress(Batch& batch, QObject* parent = nullptr);

signals:
    // `progress` is a whole percent of the batch, meaningful while `visible`.
    void changed(double progress, bool visible);

private:
    void follow();

    Batch& batch_;
    // The percent last told; none while hidden.
    std::optional<int> percent_;
};

}  // namespace quillmote
