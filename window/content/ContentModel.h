#pragma once

// The main window's state over the application's one batch: what the card shows, its title,
// the drop, the keyboard focus rule between "Choose PDFs…" and "Clear", and the reactions to
// the batch's phase changes that other layers hook into.

#include "batch/Batch.h"
#include "window/binding/BatchBinding.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <optional>

namespace quillmote {

class ContentModel : public quillmote::BatchBinding {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool showsDropZone READ showsDropZone NOTIFY layoutChanged)
    Q_PROPERTY(bool showsWorkingColumn READ showsWorkingColumn NOTIFY layoutChanged)
    Q_PROPERTY(bool showsStatus READ showsStatus NOTIFY layoutChanged)
    Q_PROPERTY(bool departing READ departing NOTIFY layoutChanged)
    Q_PROPERTY(QString currentFile READ currentFile NOTIFY currentFileChanged)
    Q_PROPERTY(bool isDropTarget READ isDropTarget WRITE setDropTarget NOTIFY isDropTargetChanged)
    Q_PROPERTY(bool hasDropPoint READ hasDropPoint NOTIFY dropPointChanged)
    Q_PROPERTY(QPointF dropPoint READ dropPoint NOTIFY dropPointChanged)
    Q_PROPERTY(QSizeF dropSize READ dropSize WRITE setDropSize NOTIFY dropSizeChanged)
    Q_PROPERTY(bool followsResults READ followsResults WRITE setFollowsResults NOTIFY followsResultsChanged)
    Q_PROPERTY(double listHeight READ listHeight WRITE setListHeight NOTIFY listHeightChanged)
    Q_PROPERTY(bool clearFocused READ clearFocused WRITE setClearFocused NOTIFY clearFocusedChanged)
    Q_PROPERTY(bool restoreChooseFocus READ restoreChooseFocus NOTIFY restoreChooseFocusChanged)

public:
    explicit ContentModel(QObject* parent = nullptr);

    QString title() const { return title_; }
    bool showsDropZone() const { return layout_.dropZone; }
    bool showsWorkingColumn() const { return layout_.workingColumn; }
    bool showsStatus() const { return layout_.status; }
    bool departing() const { return layout_.departing; }
    // The name of the file the batch is at; empty while its index is outside the list.
    QString currentFile() const;

    bool isDropTarget() const { return isDropTarget_; }
    void setDropTarget(bool target);
    bool hasDropPoint() const { return dropPoint_.has_value(); }
    QPointF dropPoint() const { return dropPoint_.value_or(QPointF()); }
    QSizeF dropSize() const { return dropSize_; }
    void setDropSize(QSizeF size);
    bool followsResults() const { return followsResults_; }
    void setFollowsResults(bool follows);
    double listHeight() const { return listHeight_; }
    void setListHeight(double height);
    // The footer reports here whether its "Clear" button has keyboard focus.
    bool clearFocused() const { return clearFocused_; }
    void setClearFocused(bool focused);
    bool restoreChooseFocus() const { return restoreChooseFocus_; }

    // Whether a drag offering these actions (Qt::DropActions) may hover and be dropped, as a
    // copy; a refused drag neither lights the zone nor hears of a copy.
    Q_INVOKABLE bool takesDrag(int offeredActions) const;
    // Files released over the drop zone at `point` (zone coordinates). Returns whether the
    // drop is accepted, which is exactly when it started a batch.
    Q_INVOKABLE bool drop(const QList<QUrl>& urls, QPointF point);
    // The files chosen with "Choose PDFs…"; an empty list (the panel was cancelled) starts nothing.
    Q_INVOKABLE void choose(const QList<QUrl>& files);
    // Called each time the drop zone comes into view: whether "Choose PDFs…" takes keyboard
    // focus now. Answers once per clear.
    Q_INVOKABLE bool takeChooseFocus();

    // Cleared results fading out: their number while the departure runs, none once it ends.
    void setDeparture(std::optional<qsizetype> departingResults);

signals:
    void titleChanged();
    void layoutChanged();
    void currentFileChanged();
    void isDropTargetChanged();
    void dropPointChanged();
    void dropSizeChanged();
    void followsResultsChanged();
    void listHeightChanged();
    void clearFocusedChanged();
    void restoreChooseFocusChanged();

    // Each change into a problem, inside the batch's assignment (the batch still holds the
    // previous phase; files and index are final). The spoken announcement hangs on this.
    void problemEntered(const quillmote::Problem& problem);
    // A new batch began (idle to checking), inside the start call, while the drop point of a
    // drop is still present. The files' flight into the card starts here.
    void receiptBegan();
    // The flight into the card must end at once: a problem, or the batch went back to idle.
    void receiptEnded();
    // The batch's results are about to become `next` (it still holds the old ones), after
    // the focus rule has taken note of a clear. The copies' flights hang on this.
    void resultsAboutToChange(const QList<quillmote::SavedPDF>& next);

protected:
    void follow(Batch& batch) override;
    void batchSwitched() override;

private:
    // Which parts of the main area are present.
    struct Layout {
        bool dropZone = true;
        bool workingColumn = false;
        bool status = false;
        bool departing = false;
        friend bool operator==(const Layout&, const Layout&) = default;
    };
    Layout currentLayout() const;

    void phaseWillChange(const Phase& next);
    void resultsWillChange(const QList<SavedPDF>& next);
    void refresh();
    void setRestoreChooseFocus(bool restore);

    QString title_;
    Layout layout_;
    bool isDropTarget_ = false;
    std::optional<QPointF> dropPoint_;
    QSizeF dropSize_;
    bool followsResults_ = true;
    double listHeight_ = 0;
    bool clearFocused_ = false;
    bool restoreChooseFocus_ = false;
    std::optional<qsizetype> departingResults_;
};

}  // namespace quillmote
