#pragma once

// The footer's row for the batch's phase, with the recovery button of a problem.

#include "texts/FooterRow.h"
#include "texts/RecoveryButton.h"
#include "window/binding/BatchBinding.h"

#include <QtQml/qqmlregistration.h>
#include <QString>

namespace quillmote {

// The footer's rows in QML under the name C++ gives them: footer.row === FooterRow.Running.
namespace FooterRowInQML {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(quillmote::texts)
QML_NAMED_ELEMENT(FooterRow)
}  // namespace FooterRowInQML

class FooterModel : public quillmote::BatchValues {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmote::texts::FooterRow row READ row NOTIFY changed)
    // The preset's name, or "Fit under 5 MB" for a batch fitting its copies under a size.
    Q_PROPERTY(QString presetName READ presetName NOTIFY changed)
    Q_PROPERTY(QString endTitle READ endTitle NOTIFY changed)
    Q_PROPERTY(bool offersSkipAllSmallFiles READ offersSkipAllSmallFiles NOTIFY changed)
    // Whether "Show in Folder" has copies to show: a batch may end with skipped files alone.
    Q_PROPERTY(bool hasCopies READ hasCopies NOTIFY changed)
    Q_PROPERTY(QString recoveryTitle READ recoveryTitle NOTIFY changed)
    Q_PROPERTY(bool recoveryChoosesFile READ recoveryChoosesFile NOTIFY changed)

public:
    using BatchValues::BatchValues;

    texts::FooterRow row() const { return row_; }
    const QString& presetName() const { return presetName_; }
    const QString& endTitle() const { return endTitle_; }
    bool offersSkipAllSmallFiles() const { return offersSkipAllSmallFiles_; }
    bool hasCopies() const { return hasCopies_; }
    const QString& recoveryTitle() const { return recoveryTitle_; }
    // "Replace PDF…": the view asks for the file, then calls the batch's replaceFile.
    bool recoveryChoosesFile() const { return recovery_ == texts::RecoveryButton::ReplacePDF; }

    // Runs "Retry" or "Try Low Size"; "Replace PDF…" needs a file and is the view's.
    Q_INVOKABLE void recover();

protected:
    void refresh() override;
    void follow(Batch& batch) override;

private:
    texts::FooterRow row_ = texts::FooterRow::Ended;
    QString presetName_;
    QString endTitle_;
    bool offersSkipAllSmallFiles_ = false;
    bool hasCopies_ = false;
    texts::RecoveryButton recovery_ = texts::RecoveryButton::ReplacePDF;
    QString recoveryTitle_;
};

}  // namespace quillmote
