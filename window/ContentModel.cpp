/*
 * Turns the followed batch's phase, results and files into what the main area shows: window title,
 * layout, current file name and drop state. Batch signals arrive in two kinds. Those sent ahead of
 * a change become receipt and problem signals and decide where focus goes; those sent after it
 * lead to refresh(), which compares title and layout with the stored ones and signals real
 * differences. Files reach the batch through drop() or choose().
 */
#include "window/ContentModel.h"

#include "batch/Batch.h"
#include "window/BatchSlot.h"
#include "window/DropFilter.h"
#include "window/WindowTitle.h"

namespace quillmote {

ContentModel::ContentModel(QObject* parent) : QObject(parent) {
    // Gives title and layout their values for the state without a batch, so they are right before
    // one is set.
    refresh();
}

QObject* ContentModel::batchObject() const {
    return batch_;
}

void ContentModel::setBatchObject(QObject* batch) {
    setBatch(qobject_cast<Batch*>(batch));
}

void ContentModel::setBatch(Batch* batch) {
    const bool changed = rebindBatch(batch_, batch, *this, [this](Batch& next) {
        connect(&next, &Batch::phaseWillChange, this, &ContentModel::phaseWillChange);
        connect(&next, &Batch::resultsWillChange, this, &ContentModel::resultsWillChange);
        connect(&next, &Batch::phaseChanged, this, &ContentModel::refresh);
        connect(&next, &Batch::resultsChanged, this, &ContentModel::refresh);
        connect(&next, &Batch::filesChanged, this, &ContentModel::currentFileChanged);
        connect(&next, &Batch::indexChanged, this, &ContentModel::currentFileChanged);
    });
    if (!changed) {
        return;
    }
    // Title and layout are brought up to date first, so a handler of batchChanged reads values of
    // the new batch.
    refresh();
    emit currentFileChanged();
    emit batchChanged();
}

ContentModel::Layout ContentModel::currentLayout() const {
    const Phase phase = batch_ ? batch_->phase() : Phase::idle();
    // Results on their way out keep the working column in place even when the phase is idle, so
    // the drop zone and the column can both be present: idle with a departure gives dropZone,
    // workingColumn and departing true, status false.
    const bool departs = departingResults_.has_value();
    return {.dropZone = phase.isIdle(),
            .workingColumn = !phase.isIdle() || departs,
            .status = phase.isChecking() || phase.isCompressing() || phase.isProblem(),
            .departing = departs};
}

QString ContentModel::currentFile() const {
    // The index may lie outside the list, for instance when there are no files; the name is then
    // empty.
    if (!batch_ || batch_->index() < 0 || batch_->index() >= batch_->files().size()) {
        return {};
    }
    return batch_->files().at(batch_->index()).fileName();
}

void ContentModel::setDropTarget(bool target) {
    if (isDropTarget_ != target) {
        isDropTarget_ = target;
        emit isDropTargetChanged();
    }
}

void ContentModel::setDropSize(QSizeF size) {
    if (dropSize_ != size) {
        dropSize_ = size;
        emit dropSizeChanged();
    }
}

void ContentModel::setFollowsResults(bool follows) {
    if (followsResults_ != follows) {
        followsResults_ = follows;
        emit followsResultsChanged();
    }
}

void ContentModel::setListHeight(double height) {
    if (listHeight_ != height) {
        listHeight_ = height;
        emit listHeightChanged();
    }
}

void ContentModel::setClearFocused(bool focused) {
    if (clearFocused_ != focused) {
        clearFocused_ = focused;
        emit clearFocusedChanged();
    }
}

bool ContentModel::drop(const QList<QUrl>& urls, QPointF point) {
    const QList<QUrl> files = droppedFiles(urls);
    if (!batch_ || !batch_->canStart() || files.isEmpty()) {
        return false;
    }
    setDropTarget(false);
    // The drop point is set only while start() runs, so that whatever reacts to the batch's
    // signals during the call can read it. It is reset afterwards, which leaves a later start
    // through choose() without a point.
    dropPoint_ = point;
    emit dropPointChanged();
    batch_->start(files);
    dropPoint_.reset();
    emit dropPointChanged();
    return true;
}

void ContentModel::choose(const QList<QUrl>& files) {
    if (batch_) {
        batch_->start(files);
    }
}

bool ContentModel::takeChooseFocus() {
    // Reading uses the request up: a second call returns false until results are cleared again
    // with the focus on the clear control.
    const bool take = restoreChooseFocus_;
    setRestoreChooseFocus(false);
    return take;
}

void ContentModel::setDeparture(std::optional<qsizetype> departingResults) {
    departingResults_ = departingResults;
    refresh();
}

void ContentModel::phaseWillChange(const Phase& next) {
    // A problem ends the receipt before it is announced, so the two signals must keep this order.
    if (const Problem* problem = next.problem()) {
        emit receiptEnded();
        emit problemEntered(*problem);
    } else if (next.isIdle()) {
        emit receiptEnded();
    } else if (next.isChecking() && batch_->phase().isIdle()) {
        emit receiptBegan();
    }
}

void ContentModel::resultsWillChange(const QList<SavedPDF>& next) {
    // Only the step from some results to none counts: 3 to 0 records whether the clear control had
    // focus, while 3 to 2 or 0 to 0 leaves the request as it was.
    if (!batch_->results().isEmpty() && next.isEmpty()) {
        setRestoreChooseFocus(clearFocused_);
    }
}

void ContentModel::refresh() {
    const QString next = batch_ ? windowTitle(batch_->phase(), batch_->resultCount(), departingResults_)
                                : QStringLiteral("Quillmote");
    if (next != title_) {
        title_ = next;
        emit titleChanged();
    }
    const Layout layout = currentLayout();
    if (layout != layout_) {
        layout_ = layout;
        emit layoutChanged();
    }
}

void ContentModel::setRestoreChooseFocus(bool restore) {
    if (restoreChooseFocus_ != restore) {
        restoreChooseFocus_ = restore;
        emit restoreChooseFocusChanged();
    }
}

}  // namespace quillmote
