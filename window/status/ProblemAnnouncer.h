#pragma once

// Speaks a problem to assistive technology when the batch stops at a file. Qt 6.4's AT-SPI
// bridge drops alert events, so the announcement is an alert object instead: the speaker,
// with the alert role and the announcement as its name, which becomes showing each time a
// problem is announced and hides when the batch moves on. Screen readers such as Orca read
// an alert that becomes showing.

#include "batch/Batch.h"
#include "window/binding/BatchBinding.h"

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

namespace quillmote {

class ProblemAnnouncer : public quillmote::BatchBinding {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ProblemAnnouncer(QObject* parent = nullptr);

    // The object whose accessible face is the alert.
    QObject* speaker() const { return speaker_; }

    // Shows the alert anew with text as its name; the announcement of a problem is one such
    // text. An alert already showing hides first, so that it is read again.
    void announce(const QString& text);

protected:
    void follow(Batch& batch) override;

private:
    void phaseWillChange(const Phase& newPhase);
    void setShowing(bool showing);

    QObject* speaker_;
};

}  // namespace quillmote
