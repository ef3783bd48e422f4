#pragma once

// The footer's row for the batch's phase, with the recovery button of a problem.

#include "window/BatchBinding.h"
#include "window/FooterRow.h"
#include "window/Recovery.h"

#include <QtQml/qqmlregistration.h>
#include <QString>

namespace quillmote {

class FooterModel : public quillmote::BatchValues {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Row row READ row NOTIFY changed)
    Q_PROPERTY(QString presetName READ presetName NOTIFY changed)
    Q_PROPERTY(QString endTitle READ endTitle NOTIFY changed)
    Q_PROPERTY(QString recoveryTitle READ recoveryTitle NOTIFY changed)
    Q_PROPERTY(bool recoveryChoosesFile READ recoveryChoosesFile NOTIFY changed)

public:
    enum class Row { Running, ProblemWithNext, ProblemLast, Ended };
    Q_ENUM(Row)

    using BatchValues::BatchValues;

    Row row() const { return row_; }
    const QString& presetName() const { return presetName_; }
    const QString& endTitle() const { return endTitle_; }
    const QString& recoveryTitle() const { return recoveryTitle_; }
    // "Replace PDF…": the view asks for the file, then calls the batch's replaceFile.
    bool recoveryChoosesFile() const { return recovery_ == RecoveryButton::ReplacePDF; }

    // Runs "Retry" or "Try Low Size"; "Replace PDF…" needs a file and is the view's.
    Q_INVOKABLE void recover();

protected:
    void refresh() override;
    void follow(Batch& batch) override;

private:
    Row row_ = Row::Ended;
    QString presetName_;
    QString endTitle_;
    RecoveryButton recovery_ = RecoveryButton::ReplacePDF;
    QString recoveryTitle_;
};

}  // namespace quillmote
