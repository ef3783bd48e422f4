#pragma once

// Tells the user how a batch ended when they are looking elsewhere: a batch that finishes,
// stops at a problem or fails to save while the main window is hidden or in the background
// would otherwise end unnoticed. Nothing is said while the window is active, where the
// card already shows it.

#include "batch/Phase.h"
#include "batch/SaveFailure.h"
#include "core/Problem.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace quillmote {

class Batch;

// What a desktop notification says.
struct Notice {
    QString summary;
    QString body;
    friend bool operator==(const Notice&, const Notice&) = default;
};

// The batch ran to its end, or was stopped with copies made: the sizes of every copy.
struct BatchFinished {
    QList<Sizes> copies;
};
// The batch stopped at a problem with the file named `fileName`.
struct BatchStopped {
    Problem problem;
    QString fileName;
};
using BatchEnd = std::variant<BatchFinished, BatchStopped, SaveFailure>;

std::optional<Notice> noticeFor(const BatchEnd& end, bool windowActive);

class BatchNotices : public QObject {
    Q_OBJECT

public:
    // `windowActive` answers whether the main window is shown and has the focus.
    BatchNotices(Batch& batch, std::function<bool()> windowActive, QObject* parent = nullptr);

signals:
    void noticed(const quillmote::Notice& notice);

private:
    void phaseChanged();
    void saveFailureChanged();
    void ended(const BatchEnd& end);

    Batch& batch_;
    std::function<bool()> windowActive_;
    // Whether the batch works, so that only its end is told, once: a save failure stops the
    // batch, and the phase it stops in then says nothing more.
    bool running_ = false;
};

}  // namespace quillmote
