/*
 * Mirrors the batch's skipped files as rows, and holds on to the current rows while a departure
 * runs. Changes of batch, motion, skipped files or departure lead to showCurrent(), which either
 * leaves skipped_ alone or passes the batch's list to show(). Rows, count and heading are all
 * derived from skipped_.
 */
#include "window/results/SkippedFilesModel.h"

#include "texts/SkippedFileTexts.h"
#include "window/results/ListGrowth.h"

namespace quillmote {

SkippedFilesModel::SkippedFilesModel(QObject* parent)
    : QAbstractListModel(parent), batch_(*this, [this](Batch& next) {
          connect(&next, &Batch::skippedChanged, this, &SkippedFilesModel::showCurrent);
      }) {}

void SkippedFilesModel::setBatch(Batch* batch) {
    if (!batch_.set(batch)) {
        return;
    }
    showCurrent();
    emit batchChanged();
}

void SkippedFilesModel::setMotion(ContentMotion* motion) {
    if (!motion_.set(motion)) {
        return;
    }
    // The new motion may not be departing where the former one was, so rows held back until now
    // are brought up to date.
    showCurrent();
    emit motionChanged();
}

QString SkippedFilesModel::heading() const {
    return skipped_.isEmpty() ? QString() : texts::skippedHeading(skipped_.size());
}

// The batch forgets its skipped files as the departure of its cleared results begins: the
// rows fade out with the tiles, and go when the departure ends.
void SkippedFilesModel::showCurrent() {
    if (motion() && motion()->departing()) {
        return;
    }
    show(batch() ? batch()->skipped() : QList<SkippedFile>());
}

void SkippedFilesModel::show(const QList<SkippedFile>& skipped) {
    // Compares whole entries, so an unchanged list causes neither a reset nor a signal.
    if (skipped == skipped_) {
        return;
    }
    // Only a longer list may be inserted: with 1 row shown and 3 files given, rows 1 to 2 are
    // added. A shorter or altered list resets the model.
    if (skipped.size() > skipped_.size() && extendsAtEnd(skipped_, skipped)) {
        beginInsertRows({}, count(), static_cast<int>(skipped.size()) - 1);
        skipped_ = skipped;
        endInsertRows();
    } else {
        beginResetModel();
        skipped_ = skipped;
        endResetModel();
    }
    // Also the notification for heading, which depends on the number of rows.
    emit countChanged();
}

int SkippedFilesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant SkippedFilesModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const SkippedFile& file = skipped_.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case FileNameRole:
            return file.source.fileName();
        case SummaryRole:
            return texts::skippedSummary(file);
        case AccessibleNameRole:
            return texts::skippedAccessibleName(file);
        default:
            return {};
    }
}

QHash<int, QByteArray> SkippedFilesModel::roleNames() const {
    return {{FileNameRole, "fileName"}, {SummaryRole, "summary"}, {AccessibleNameRole, "accessibleName"}};
}

}  // namespace quillmote
