#include "window/content/ContentModel.h"

#include "batch/Batch.h"
#include "settings/BatchSettings.h"
#include "window/controls/AccessibleFaces.h"
#include "window/rules/DropFilter.h"
#include "window/rules/WindowTitle.h"

#include <optional>

namespace quillmote {

ContentModel::ContentModel(QObject* parent) : BatchBinding(parent) {
    // Before any of the window's controls is shown to assistive technology.
    installAccessibleFaces();
    refresh();
}

void ContentModel::follow(Batch& batch) {
    connect(&batch, &Batch::resultsWillChange, this, &ContentModel::resultsWillChange);
    connect(&batch, &Batch::phaseChanged, this, &ContentModel::refresh);
    connect(&batch, &Batch::resultsChanged, this, &ContentModel::refresh);
    connect(&batch, &Batch::filesChanged, this, &ContentModel::currentFileChanged);
    connect(&batch, &Batch::indexChanged, this, &ContentModel::currentFileChanged);
}

void ContentModel::batchSwitched() {
    refresh();
    emit currentFileChanged();
}

ContentModel::Layout ContentModel::currentLayout() const {
    const Phase phase = batch() ? batch()->phase() : Phase::idle();
    const bool departs = motion() && motion()->departing();
    return {.dropZone = phase.isIdle(),
            .workingColumn = !phase.isIdle() || departs,
            .status = phase.isChecking() || phase.isCompressing() || phase.isProblem(),
            .departing = departs};
}

QString ContentModel::currentFile() const {
    if (!batch() || batch()->index() < 0 || batch()->index() >= batch()->files().size()) {
        return {};
    }
    return batch()->files().at(batch()->index()).fileName();
}

void ContentModel::followMotion(ContentMotion& motion) {
    connect(&motion, &ContentMotion::departureChanged, this, &ContentModel::refresh);
}

void ContentModel::setMotion(ContentMotion* motion) {
    if (!motion_.set(motion)) {
        return;
    }
    refresh();
    emit motionChanged();
}

void ContentModel::setDropTarget(bool target) {
    if (isDropTarget_ != target) {
        isDropTarget_ = target;
        emit isDropTargetChanged();
    }
}

void ContentModel::setClearFocused(bool focused) {
    if (clearFocused_ != focused) {
        clearFocused_ = focused;
        emit clearFocusedChanged();
    }
}

bool ContentModel::takesDrag(int offeredActions) const {
    return quillmote::takesDrag(batch() && batch()->canStart(), Qt::DropActions::fromInt(offeredActions));
}

bool ContentModel::drop(const QList<QUrl>& urls, QPointF point) {
    const QList<QUrl> files = droppedFiles(urls);
    if (!batch() || !batch()->canStart() || files.isEmpty()) {
        return false;
    }
    setDropTarget(false);
    const auto origin = motion() ? motion()->receiveDropAt(point) : ContentMotion::DropOrigin();
    batch()->start(files, BatchSettings::stored());
    return true;
}

void ContentModel::choose(const QList<QUrl>& files) {
    if (batch()) {
        batch()->start(files, BatchSettings::stored());
    }
}

bool ContentModel::takeChooseFocus() {
    const bool take = restoreChooseFocus_;
    setRestoreChooseFocus(false);
    return take;
}

void ContentModel::resultsWillChange(const QList<SavedPDF>& next) {
    const bool listsSome = !batch()->results().isEmpty() || !batch()->skipped().isEmpty();
    if (listsSome && next.isEmpty()) {
        setRestoreChooseFocus(clearFocused_);
    }
}

void ContentModel::refresh() {
    const std::optional<qsizetype> departing = motion() && motion()->departure()
                                                   ? std::optional(motion()->departure()->results.size())
                                                   : std::nullopt;
    const QString next = batch() ? windowTitle(batch()->phase(), batch()->resultCount(), departing)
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
