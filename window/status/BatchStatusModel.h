#pragma once

// What the batch status shows: the progress of the file in work, or the problem that
// stopped the batch.

#include "window/binding/BatchBinding.h"

#include <QtQml/qqmlregistration.h>
#include <QString>

namespace quillmote {

class BatchStatusModel : public quillmote::BatchValues {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY changed)
    Q_PROPERTY(bool showsProblem READ showsProblem NOTIFY changed)
    Q_PROPERTY(QString currentFile READ currentFile NOTIFY changed)
    Q_PROPERTY(QString fileNumber READ fileNumber NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(bool hasFraction READ hasFraction NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QString pagesText READ pagesText NOTIFY changed)
    Q_PROPERTY(QString problemTitle READ problemTitle NOTIFY changed)
    Q_PROPERTY(QString advice READ advice NOTIFY changed)
    Q_PROPERTY(QString spokenAdvice READ spokenAdvice NOTIFY changed)
    // How many files come after the one the batch stopped at; empty for a batch of one file.
    Q_PROPERTY(QString filesAfter READ filesAfter NOTIFY changed)
    // A setting that could have avoided the problem, or empty.
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    // "{title}, {file}. {spoken}. {files after}": what assistive technology reads for the problem.
    Q_PROPERTY(QString announcement READ announcement NOTIFY changed)

public:
    using BatchValues::BatchValues;

    bool showsProgress() const { return showsProgress_; }
    bool showsProblem() const { return showsProblem_; }
    const QString& currentFile() const { return currentFile_; }
    const QString& fileNumber() const { return fileNumber_; }
    const QString& label() const { return label_; }
    bool hasFraction() const { return hasFraction_; }
    double fraction() const { return fraction_; }
    const QString& pagesText() const { return pagesText_; }
    const QString& problemTitle() const { return problemTitle_; }
    const QString& advice() const { return advice_; }
    const QString& spokenAdvice() const { return spokenAdvice_; }
    const QString& filesAfter() const { return filesAfter_; }
    const QString& hint() const { return hint_; }
    const QString& announcement() const { return announcement_; }

protected:
    void refresh() override;
    void follow(Batch& batch) override;

private:
    bool showsProgress_ = false;
    bool showsProblem_ = false;
    QString currentFile_;
    QString fileNumber_;
    QString label_;
    bool hasFraction_ = false;
    double fraction_ = 0;
    QString pagesText_;
    QString problemTitle_;
    QString advice_;
    QString filesAfter_;
    QString hint_;
    QString spokenAdvice_;
    QString announcement_;
};

}  // namespace quillmote
