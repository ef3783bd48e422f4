#pragma once

// The files the batch skipped without asking, as a list model for the rows below the results'
// tiles, with the heading above them. While cleared results fade out, the rows they had stay.

#include "batch/Batch.h"
#include "window/binding/BatchSlot.h"
#include "window/binding/FollowSlot.h"
#include "window/content/ContentMotion.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>

namespace quillmote {

class SkippedFilesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmote::Batch* batch READ batch WRITE setBatch NOTIFY batchChanged)
    Q_PROPERTY(quillmote::ContentMotion* motion READ motion WRITE setMotion NOTIFY motionChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString heading READ heading NOTIFY countChanged)

public:
    enum Role {
        FileNameRole = Qt::UserRole + 1,
        SummaryRole,
        AccessibleNameRole,
    };

    explicit SkippedFilesModel(QObject* parent = nullptr);

    Batch* batch() const { return batch_.get(); }
    void setBatch(Batch* batch);
    ContentMotion* motion() const { return motion_.get(); }
    void setMotion(ContentMotion* motion);
    int count() const { return static_cast<int>(skipped_.size()); }
    // "{n} files skipped: the original is smaller"; empty without rows.
    QString heading() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void batchChanged();
    void motionChanged();
    void countChanged();

private:
    // The batch's skipped files, except while cleared results fade out.
    void showCurrent();
    void show(const QList<SkippedFile>& skipped);

    QList<SkippedFile> skipped_;
    BatchSlot batch_;
    FollowSlot<ContentMotion> motion_{*this, [this](ContentMotion& motion) {
                                          connect(&motion, &ContentMotion::departureChanged, this,
                                                  &SkippedFilesModel::showCurrent);
                                      }};
};

}  // namespace quillmote
