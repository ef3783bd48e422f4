#pragma once

// Speaks a problem to assistive technology when the batch stops at a file: an alert event
// whose object carries the announcement as its accessible name, which screen readers
// read through AT-SPI.

#include "batch/Batch.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

namespace quillmote {

class ProblemAnnouncer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* batch READ batchObject WRITE setBatch NOTIFY batchChanged)

public:
    explicit ProblemAnnouncer(QObject* parent = nullptr);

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
};

}  // namespace quillmote
