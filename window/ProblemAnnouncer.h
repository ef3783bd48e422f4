#pragma once

// Speaks a problem to assistive technology when the batch stops at a file: an alert event
// whose object carries the announcement as its accessible name, which screen readers
// read through AT-SPI.

#include "batch/Batch.h"

#include <QtQml/qqmlregistration.h>

#include <QAccessibleEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace quillmote {

class ProblemAnnouncer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* batch READ batchObject WRITE setBatch NOTIFY batchChanged)

public:
    // Hands an event to the accessibility layer. Qt drops events while no assistive
    // technology listens, so a test observes them here instead.
    using Post = std::function<void(QAccessibleEvent&)>;

    explicit ProblemAnnouncer(QObject* parent = nullptr);
    // The default posts through QAccessible::updateAccessibility.
    void setPost(Post post) { post_ = std::move(post); }

    QObject* batchObject() const { return batch_; }
    void setBatch(QObject* batch);

    // Posts text as an alert; the announcement of a problem is one such text.
    void announce(const QString& text);

signals:
    void batchChanged();

private:
    void phaseWillChange(const Phase& newPhase);

    QPointer<Batch> batch_;
    // The object the alert is about; its name is the text being spoken.
    QObject* speaker_;
    Post post_;
};

}  // namespace quillmote
