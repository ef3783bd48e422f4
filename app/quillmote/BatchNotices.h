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

// What a desktop notification says, and whether it offers to show the main window: only
// where the program will still be there to show it.
struct Notice {
    QString summary;
    QString body;
    bool offersShow = true;
    friend bool operator==(const Notice&, const Notice&) = default;
};

// The batch ran to its end, or was stopped with copies made or files skipped: the sizes of
// every copy, and how many files it skipped, their originals already smaller.
struct BatchFinished {
    QList<Sizes> copies;
    qsizetype skipped = 0;
};
// The batch stopped at a problem with the file named `fileName`.
struct BatchStopped {
    Problem problem;
    QString fileName;
};
using BatchEnd = std::variant<BatchFinished, BatchStopped, SaveFailure>;

// The notice of a batch's end, none while the window is active; `programStays` tells whether
// the program goes on after this end, or quits with it (its window closed onto a batch that
// has now finished).
std::optional<Notice> noticeFor(const BatchEnd& end, bool windowActive, bool programStays);

class BatchNotices : public QObject {
    Q_OBJECT

public:
    // `windowActive` answers whether the main window is shown and has the focus, `programStays`
    // whether the program goes on after the batch's state as it is now.
    BatchNotices(Batch& batch, std::function<bool()> windowActive, std::function<bool()> programStays,
                 QObject* parent = nullptr);

signals:
    void noticed(const quillmote::Notice& notice);

private:
    void phaseChanged();
    void saveFailureChanged();
    void ended(const BatchEnd& end);

    Batch& batch_;
    std::function<bool()> windowActive_;
    std::function<bool()> programStays_;
    // Whether the batch works, so that only its end is told, once: a save failure stops the
    // batch, and the phase it stops in then says nothing more.
    bool running_ = false;
};

}  // namespace quillmote
