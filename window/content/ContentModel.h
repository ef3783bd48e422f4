#pragma once

// The main window's state over the application's one batch and the main area's motion: what
// the card shows, its title, the drop and why a drop was refused, and the keyboard focus rule
// between "Choose PDFs…" and "Clear". It reads the motion's departure of cleared results; all
// it tells the motion is where files were dropped, before the batch takes them.

#include "batch/Batch.h"
#include "window/binding/BatchBinding.h"
#include "window/binding/FollowSlot.h"
#include "window/content/ContentMotion.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QUrl>

namespace quillmote {

class ContentModel : public quillmote::BatchBinding {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool showsDropZone READ showsDropZone NOTIFY layoutChanged)
    Q_PROPERTY(bool showsWorkingColumn READ showsWorkingColumn NOTIFY layoutChanged)
    Q_PROPERTY(bool showsStatus READ showsStatus NOTIFY layoutChanged)
    Q_PROPERTY(bool departing READ departing NOTIFY layoutChanged)
    Q_PROPERTY(bool resultsDeparting READ resultsDeparting NOTIFY layoutChanged)
    Q_PROPERTY(QString currentFile READ currentFile NOTIFY currentFileChanged)
    Q_PROPERTY(quillmote::ContentMotion* motion READ motion WRITE setMotion NOTIFY motionChanged)
    Q_PROPERTY(bool isDropTarget READ isDropTarget WRITE setDropTarget NOTIFY isDropTargetChanged)
    Q_PROPERTY(bool clearFocused READ clearFocused WRITE setClearFocused NOTIFY clearFocusedChanged)
    Q_PROPERTY(bool restoreChooseFocus READ restoreChooseFocus NOTIFY restoreChooseFocusChanged)
    Q_PROPERTY(QString refusal READ refusal NOTIFY refusalChanged)

public:
    explicit ContentModel(QObject* parent = nullptr);

    QString title() const { return title_; }
    bool showsDropZone() const { return layout_.dropZone; }
    bool showsWorkingColumn() const { return layout_.workingColumn; }
    bool showsStatus() const { return layout_.status; }
    // Cleared results fade out with the whole working column, over the returning drop zone.
    bool departing() const { return layout_.departing; }
    // Cleared results fade out in the results list alone, under the new batch that cleared them.
    bool resultsDeparting() const { return layout_.resultsDeparting; }
    // The name of the file the batch is at; empty while its index is outside the list.
    QString currentFile() const;

    // The main area's motion, whose departing results keep the working column and the title.
    ContentMotion* motion() const { return motion_.get(); }
    void setMotion(ContentMotion* motion);
    bool isDropTarget() const { return isDropTarget_; }
    void setDropTarget(bool target);
    // The footer reports here whether its "Clear" button has keyboard focus.
    bool clearFocused() const { return clearFocused_; }
    void setClearFocused(bool focused);
    bool restoreChooseFocus() const { return restoreChooseFocus_; }
    // Why the files of the last drag were not taken, while that still holds; empty otherwise.
    QString refusal() const { return refusal_; }

    // Whether a drag offering these actions (Qt::DropActions) may hover and be dropped, as a
    // copy; a refused drag neither lights the zone nor hears of a copy.
    Q_INVOKABLE bool takesDrag(int offeredActions) const;
    // A drag of these URLs came over the card: whether it may hover and be dropped. Files the
    // batch does not take now are told why, in `refusal`.
    Q_INVOKABLE bool enterDrag(const QList<QUrl>& urls, int offeredActions);
    // Files released over the card at `point` (drop zone coordinates, which reach beyond the
    // zone); the motion hears of the point before the batch takes them. Returns whether the
    // drop is accepted, which is exactly when the batch took them: a new batch, or the end of
    // the one at work.
    Q_INVOKABLE bool drop(const QList<QUrl>& urls, QPointF point);
    // The files chosen with "Choose PDFs…"; an empty list (the panel was cancelled) starts nothing.
    Q_INVOKABLE void choose(const QList<QUrl>& files);
    // Called each time the drop zone comes into view: whether "Choose PDFs…" takes keyboard
    // focus now. Answers once per clear.
    Q_INVOKABLE bool takeChooseFocus();
    // The refusal's tip was closed.
    Q_INVOKABLE void dismissRefusal();

signals:
    void titleChanged();
    void layoutChanged();
    void currentFileChanged();
    void motionChanged();
    void isDropTargetChanged();
    void clearFocusedChanged();
    void restoreChooseFocusChanged();
    void refusalChanged();

protected:
    void follow(Batch& batch) override;
    void batchSwitched() override;

private:
    void followMotion(ContentMotion& motion);
    // Which parts of the main area are present.
    struct Layout {
        bool dropZone = true;
        bool workingColumn = false;
        bool status = false;
        bool departing = false;
        bool resultsDeparting = false;
        friend bool operator==(const Layout&, const Layout&) = default;
    };
    Layout currentLayout() const;

    void resultsWillChange(const QList<SavedPDF>& next);
    void refresh();
    void setRestoreChooseFocus(bool restore);
    void refuse(const QList<QUrl>& files);
    void followRefusal();
    void setRefusal(const QString& refusal);

    QString title_;
    Layout layout_;
    FollowSlot<ContentMotion> motion_{*this, [this](ContentMotion& motion) { followMotion(motion); }};
    bool isDropTarget_ = false;
    bool clearFocused_ = false;
    bool restoreChooseFocus_ = false;
    QString refusal_;
};

}  // namespace quillmote
