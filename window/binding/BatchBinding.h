#pragma once

// The bases of the view models that follow the application's one batch. The results list,
// which must be a list model, follows it through a BatchSlot of its own in the same way.
//
// Models name these bases with their namespace: the QML type registrar of Qt 6.4 finds a
// base class only by its full name, and without it QML tooling would not know the model's
// properties.

#include "batch/Batch.h"
#include "window/binding/BatchSlot.h"

#include <QObject>

namespace quillmote {

class BatchBinding : public QObject {
    Q_OBJECT
    Q_PROPERTY(quillmote::Batch* batch READ batch WRITE setBatch NOTIFY batchChanged)

public:
    explicit BatchBinding(QObject* parent = nullptr);

    Batch* batch() const { return slot_.get(); }
    // Brings the model's values up to date with the new batch, then emits batchChanged.
    void setBatch(Batch* batch);

signals:
    void batchChanged();

protected:
    // Connects the batch signals that the model depends on.
    virtual void follow(Batch& batch) = 0;
    // The model follows another batch, or none.
    virtual void batchSwitched() {}

private:
    BatchSlot slot_;
};

// A model whose values all derive from the batch and change together: one signal tells
// that any of them may differ.
class BatchValues : public quillmote::BatchBinding {
    Q_OBJECT

public:
    using BatchBinding::BatchBinding;

signals:
    void changed();

protected:
    // Recomputes the values from the batch, or from none.
    virtual void refresh() = 0;
    // What the followed batch signals connect to.
    void update() {
        refresh();
        emit changed();
    }
    void batchSwitched() override { update(); }
};

}  // namespace quillmote
