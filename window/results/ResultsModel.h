#pragma once

// The batch's results as a list model for the results grid, one row per copy; while cleared
// results fade out, those. Each row tells the landing of its copy's flight, if any.

#include "batch/Batch.h"
#include "window/binding/BatchSlot.h"
#include "window/binding/FollowSlot.h"
#include "window/content/ContentMotion.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>

namespace quillmote {

class ResultsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmote::Batch* batch READ batch WRITE setBatch NOTIFY batchChanged)
    Q_PROPERTY(quillmote::ContentMotion* motion READ motion WRITE setMotion NOTIFY motionChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        UrlRole = Qt::UserRole + 1,
        FileNameRole,
        SummaryRole,
        MixedPagesRole,
        FitRole,
        UnlockedRole,
        AccessibleNameRole,
        PreviewRole,
        UriListRole,
        LandingRole,
    };

    explicit ResultsModel(QObject* parent = nullptr);

    Batch* batch() const { return batch_.get(); }
    // Shows the new batch's results, then emits batchChanged.
    void setBatch(Batch* batch);
    ContentMotion* motion() const { return motion_.get(); }
    void setMotion(ContentMotion* motion);
    int count() const { return static_cast<int>(results_.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void batchChanged();
    void motionChanged();
    void countChanged();

private:
    void followMotion(ContentMotion& motion);
    // The departing results while there are any, else the batch's.
    void showCurrent();
    void show(const QList<SavedPDF>& results);
    void landingChanged(const QUrl& url);
    QVariant landing(const QUrl& url) const;

    QList<SavedPDF> results_;
    BatchSlot batch_;
    FollowSlot<ContentMotion> motion_{*this, [this](ContentMotion& motion) { followMotion(motion); }};
};

// "{name}, {spoken sizes}, Ready", then what a mixed or fitted copy is: what assistive
// technology reads for a tile.
QString tileAccessibleName(const SavedPDF& result);

// The text/uri-list entry that a drag of the tile offers: the percent-encoded URL and CRLF.
QString uriListEntry(const QUrl& url);

}  // namespace quillmote
