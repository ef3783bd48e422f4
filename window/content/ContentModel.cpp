/*
 * Drives the main area from two followed objects, the batch and the motion. Changes in either run
 * refresh(), which rebuilds title and layout and signals only what differs. Dragged files pass
 * through enterDrag() and drop(), which hand them to the batch or, when it takes none, put up a
 * refusal text. That text is shared state: it follows the batch's phase and save failure while
 * shown, and is dropped on a switch of batch or by dismissRefusal().
 */
#include "window/content/ContentModel.h"

#include "batch/Batch.h"
#include "settings/BatchSettings.h"
#include "texts/RefusedFiles.h"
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
    // Connected after refresh(), so for a phase change title and layout are updated before the
    // refusal is worded anew.
    connect(&batch, &Batch::phaseChanged, this, &ContentModel::followRefusal);
    connect(&batch, &Batch::saveFailureChanged, this, &ContentModel::followRefusal);
}

void ContentModel::batchSwitched() {
    // A refusal was worded for the state of the previous batch, so it must not outlive the switch.
    setRefusal({});
    refresh();
    emit currentFileChanged();
}

ContentModel::Layout ContentModel::currentLayout() const {
    const Phase phase = batch() ? batch()->phase() : Phase::idle();
    // A departure is reported under one of two names, depending on the phase: idle gives
    // departing, other phases give resultsDeparting. The two are never true together, and either
    // keeps the working column present.
    const bool departs = motion() && motion()->departing();
    return {.dropZone = phase.isIdle(),
            .workingColumn = !phase.isIdle() || departs,
            .status = phase.isChecking() || phase.isCompressing() || phase.isProblem(),
            .departing = departs && phase.isIdle(),
            .resultsDeparting = departs && !phase.isIdle()};
}

QString ContentModel::currentFile() const {
    // An index outside the list, as with an empty one, gives an empty name instead of an invalid
    // access.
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
    // A departure may already be under way in the new motion, or have ended with the old one, so
    // title and layout are recomputed without waiting for a signal.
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
    return quillmote::takesDrag(batch() && batch()->takesFiles(), Qt::DropActions::fromInt(offeredActions));
}

bool ContentModel::enterDrag(const QList<QUrl>& urls, int offeredActions) {
    const bool takes = takesDrag(offeredActions);
    if (!takes) {
        // Refused as soon as the drag enters, since a drag that is not accepted need not lead to a
        // drop. refuse() ignores a drag without file URLs.
        refuse(droppedFiles(urls));
    }
    return takes;
}

bool ContentModel::drop(const QList<QUrl>& urls, QPointF point) {
    const QList<QUrl> files = droppedFiles(urls);
    if (!batch() || files.isEmpty()) {
        return false;
    }
    // Checked again at the drop, because the batch may have stopped taking files since the drag
    // entered.
    if (!batch()->takesFiles()) {
        refuse(files);
        return false;
    }
    setDropTarget(false);
    // The origin is held in a variable until the function returns, so it lives through the call to
    // take(). Discarding it would end its lifetime before the batch starts on the files.
    const auto origin = motion() ? motion()->receiveDropAt(point) : ContentMotion::DropOrigin();
    return batch()->take(files, BatchSettings::stored());
}

void ContentModel::choose(const QList<QUrl>& files) {
    if (batch()) {
        batch()->start(files, BatchSettings::stored());
    }
}

bool ContentModel::takeChooseFocus() {
    // The request works once: it is read, then reset, so a second call returns false.
    const bool take = restoreChooseFocus_;
    setRestoreChooseFocus(false);
    return take;
}

void ContentModel::dismissRefusal() {
    setRefusal({});
}

void ContentModel::refuse(const QList<QUrl>& files) {
    if (batch() && !files.isEmpty()) {
        setRefusal(texts::refusedFiles(batch()->phase(), batch()->hasSaveFailure()));
    }
}

// A refusal on show keeps up with the batch, and goes once the batch takes files again.
void ContentModel::followRefusal() {
    // An empty text means no refusal is on show, and changes of the batch alone must not raise
    // one. The batch needs no null check, as this runs from its own signals.
    if (!refusal_.isEmpty()) {
        setRefusal(texts::refusedFiles(batch()->phase(), batch()->hasSaveFailure()));
    }
}

void ContentModel::setRefusal(const QString& refusal) {
    if (refusal_ != refusal) {
        refusal_ = refusal;
        emit refusalChanged();
    }
}

void ContentModel::resultsWillChange(const QList<SavedPDF>& next) {
    // Skipped files are listed too, so a batch with 0 results and 2 skipped files still counts as
    // a list being emptied. The batch must still hold its old results at this point.
    const bool listsSome = !batch()->results().isEmpty() || !batch()->skipped().isEmpty();
    // Remembers whether the clear control had focus as its list goes away, for takeChooseFocus()
    // to collect.
    if (listsSome && next.isEmpty()) {
        setRestoreChooseFocus(clearFocused_);
    }
}

void ContentModel::refresh() {
    // An absent departure is kept apart from one with 0 results: the first lets the title use the
    // batch's own count, the second makes it the plain program name unless work is running.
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
    // Several batch signals may lead here for one change; the comparison lets only the first that
    // alters the layout emit.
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
