#pragma once

// The base of the view models that follow the one batch. QML hands the batch in as a plain
// object so that views can also be shown without one.

#include "batch/Batch.h"

#include <QObject>
#include <QPointer>

namespace quillmote {

class BatchBinding : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* batch READ batchObject WRITE setBatch NOTIFY batchChanged)

public:
    using QObject::QObject;

    QObject* batchObject() const { return batch_; }
    Batch* batch() const { return batch_; }
    void setBatch(QObject* batch);

signals:
    void batchChanged();
    // Any of the derived model's values may differ.
    void changed();

protected:
    void update() {
        refresh();
        emit changed();
    }
    // Recomputes the derived values; also called once the batch is set.
    virtual void refresh() = 0;
    // Connects the batch signals that the derived model depends on to refresh().
    virtual void follow(Batch& batch) = 0;

private:
    QPointer<Batch> batch_;
};

}  // namespace quillmote
