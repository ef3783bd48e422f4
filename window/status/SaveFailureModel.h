#pragma once

// The save-failure alert's texts, present while the batch holds a save failure.

#include "window/binding/BatchBinding.h"

#include <QtQml/qqmlregistration.h>
#include <QString>

namespace quillmote {

class SaveFailureModel : public quillmote::BatchValues {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool presented READ presented NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    using BatchValues::BatchValues;

    bool presented() const { return presented_; }
    QString title() const;
    const QString& message() const { return message_; }

    // What "OK" does: the batch forgets the failure and may start again.
    Q_INVOKABLE void dismiss();

protected:
    void refresh() override;
    void follow(Batch& batch) override;

private:
    bool presented_ = false;
    QString message_;
};

}  // namespace quillmote
