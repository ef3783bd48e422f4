#pragma once

// The File menu's commands as the main window, its shortcuts and its context menu offer them:
// which of them can be chosen follows the application's one batch.

#include "batch/Batch.h"
#include "window/CommandStates.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

namespace quillmote {

class FileCommands : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* batch READ batchObject WRITE setBatchObject NOTIFY batchChanged)
    Q_PROPERTY(bool canOpen READ canOpen NOTIFY statesChanged)
    Q_PROPERTY(bool canShowInFinder READ canShowInFinder NOTIFY statesChanged)
    Q_PROPERTY(bool canClear READ canClear NOTIFY statesChanged)

public:
    explicit FileCommands(QObject* parent = nullptr);

    Batch* batch() const { return batch_; }
    void setBatch(Batch* batch);
    // QML hands the batch in as a plain object; anything but a Batch counts as none.
    QObject* batchObject() const;
    void setBatchObject(QObject* batch);

    bool canOpen() const { return states_.open; }
    bool canShowInFinder() const { return states_.showInFinder; }
    bool canClear() const { return states_.clear; }

    // "Open…" after the panel closed: starts a batch with the chosen files and the stored
    // preset. An empty list (the panel was cancelled) starts nothing.
    Q_INVOKABLE void open(const QList<QUrl>& files);
    Q_INVOKABLE void showInFinder();
    Q_INVOKABLE void clear();

signals:
    void batchChanged();
    void statesChanged();

private:
    void update();

    QPointer<Batch> batch_;
    CommandStates states_;
};

}  // namespace quillmote
