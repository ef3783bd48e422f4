#pragma once

// Speaks a problem to assistive technology when the batch stops at a file, and how many
// copies are ready and files were skipped when it ends with some. Qt 6.4's AT-SPI bridge
// drops alert events, so the announcement is an alert object instead: the speaker, with the
// alert role and the announcement as its name, which becomes showing each time something is
// announced and hides when the batch moves on. Screen readers such as Orca read an alert that
// becomes showing.
//
// It follows the batch through the main area's motion, so that a problem is announced once
// the files' flight into the card has ended.

#include "batch/Batch.h"
#include "window/binding/FollowSlot.h"
#include "window/content/ContentMotion.h"

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>

namespace quillmote {

class ProblemAnnouncer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmote::ContentMotion* motion READ motion WRITE setMotion NOTIFY motionChanged)

public:
    explicit ProblemAnnouncer(QObject* parent = nullptr);

    // The motion whose batch it announces the problems of.
    ContentMotion* motion() const { return motion_.get(); }
    void setMotion(ContentMotion* motion);

    // The object whose accessible face is the alert.
    QObject* speaker() const { return speaker_; }

    // Shows the alert anew with text as its name; the announcement of a problem is one such
    // text. An alert already showing hides first, so that it is read again.
    void announce(const QString& text);

    // "{n} PDFs ready", what the end of a batch with n copies announces.
    static QString copiesReady(int count);
    // What the end of a batch announces: its copies, then the files it skipped without asking.
    static QString batchEnd(int copies, int skipped);

signals:
    void motionChanged();

private:
    void followMotion(ContentMotion& motion);
    void phaseFollowed(const Phase& newPhase);
    void setShowing(bool showing);

    QObject* speaker_;
    FollowSlot<ContentMotion> motion_{*this, [this](ContentMotion& motion) { followMotion(motion); }};
};

}  // namespace quillmote
