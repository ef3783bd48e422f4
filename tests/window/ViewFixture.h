#pragma once

// What the window's view tests drive from QML: a real batch over the scripted engine of the
// batch tests, where every file waits for the test to end it, and drags carrying URLs that
// arrive through the window's own drag-and-drop events.

#include "tests/support/ShellBatch.h"

#include <QObject>
#include <QPointF>
#include <QQuickItem>
#include <QUrl>
#include <QVariantList>

#include <memory>

class ViewFixture : public QObject {
    Q_OBJECT

public:
    // A fresh batch in a fresh home; the previous one is gone.
    Q_INVOKABLE QObject* newBatch();
    Q_INVOKABLE QUrl source(const QString& name);
    // From now on the batch cannot open its output folder.
    Q_INVOKABLE void failToOpenFolder();
    Q_INVOKABLE int engineCalls() const;
    // The file being worked on reports pages, gives a copy, or stops at a problem.
    Q_INVOKABLE void reportPages(int done, int pageCount);
    Q_INVOKABLE void finishFile();
    Q_INVOKABLE void failFile();

    // A drag of these URLs enters `target` and moves to `at` (target coordinates); with
    // `release` it is dropped there. Returns whether the drop was accepted as a copy.
    Q_INVOKABLE bool drag(QQuickItem* target, const QVariantList& urls, QPointF at, bool release);
    // The hovering drag leaves the window.
    Q_INVOKABLE void leave(QQuickItem* target);

private:
    EngineCall& currentCall();

    std::unique_ptr<ShellBatch> shell_;
};
