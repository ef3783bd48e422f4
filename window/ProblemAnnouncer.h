#pragma once

// Speaks a problem to assistive technology when the batch stops at a file: an alert event
// whose object carries the announcement as its accessible name, which screen readers
// read through AT-SPI.

#include "batch/Batch.h"
#include "window/BatchBinding.h"

#include <QtQml/qqmlregistration.h>

#include <QAccessibleEvent>
#include <QObject>
#include <QString>
#include <functional>

namespace quillmote {

class ProblemAnnouncer : public quillmote::BatchBinding {
    Q_OBJECT
    QML_ELEMENT

public:
    // Hands an event to the accessibility layer. Qt drops events while no assistive
    // technology listens, so a test observes them here instead.
    using Post = std::function<void(QAccessibleEvent&)>;

    explicit ProblemAnnouncer(QObject* parent = nullptr);
    // The default posts through QAccessible::updateAccessibility.
    void setPost(Post post) { post_ = std::move(post); }

    // Posts text as an alert; the announcement of a problem is one such text.
    void announce(const QString& text);

protected:
    void follow(Batch& batch) override;

private:
    void phaseWillChange(const Phase& newPhase);

    // The object the alert is about; its name is the text being spoken.
    QObject* speaker_;
    Post post_;
};

}  // namespace quillmote
