#pragma once

// What the window's view tests drive from QML, as the singleton Fixture of module
// Quillmote.Test: a real batch over the scripted engine of the batch tests, where every file
// waits for the test to end it, and drags carrying URLs that arrive through the window's own
// drag-and-drop events.

#include "batch/Batch.h"
#include "tests/support/ShellBatch.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointF>
#include <QQuickItem>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <memory>

class ViewFixture : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Fixture)
    QML_SINGLETON

public:
    // How failFile() stops the batch.
    // OriginalSmaller gives a copy larger than its source.
    enum class Failure { Locked, PageTooLarge, DiskFull, WrongPassword, OriginalSmaller };
    Q_ENUM(Failure)
    // Where the batch is, which the tests wait for and check.
    enum class Phase { Idle, Checking, Compressing, Problem, Finished };
    Q_ENUM(Phase)

    ViewFixture();
    ~ViewFixture() override;

    // A fresh batch in a fresh home; the previous one is gone.
    Q_INVOKABLE quillmote::Batch* newBatch();
    Q_INVOKABLE QUrl source(const QString& name);
    Q_INVOKABLE Phase phase() const;
    // Starts the batch with a source file of each name, at the stored preset.
    Q_INVOKABLE void start(const QStringList& names);
    // From now on the batch cannot open its output folder.
    Q_INVOKABLE void failToOpenFolder();
    Q_INVOKABLE int engineCalls() const;
    // Waits until the engine works on a file and the test may end it; false when none comes.
    Q_INVOKABLE bool waitForFile();
    // The name of the file the engine was given last.
    Q_INVOKABLE QString currentFile() const;
    // Whether the engine was given last exactly this password.
    Q_INVOKABLE bool givenPassword(const QString& password) const;
    // The file being worked on reports pages, gives a copy, or stops at a problem.
    Q_INVOKABLE void reportPages(int done, int pageCount);
    Q_INVOKABLE void finishFile();
    Q_INVOKABLE void failFile(Failure failure = Failure::Locked);
    // Gives a copy of each of the next `count` files, one after the other, and waits until
    // the batch holds them. Returns whether it does.
    Q_INVOKABLE bool finishFiles(int count);
    // How often a folder was opened, the way "Show in Folder" does without a file manager.
    Q_INVOKABLE int foldersOpened() const { return foldersOpened_; }

    // A drag of these URLs enters `target` and moves to `at` (target coordinates); with
    // `release` it is dropped there. Returns whether the drag was answered with a copy, while
    // it moved and, with `release`, when it was dropped.
    Q_INVOKABLE bool drag(QQuickItem* target, const QVariantList& urls, QPointF at, bool release);
    // A drag offering `offered` (Qt::DropActions) and proposing a move enters `target` and
    // moves to `at`. Returns the action the source is told, IgnoreAction when refused.
    Q_INVOKABLE int hover(QQuickItem* target, const QVariantList& urls, QPointF at, int offered);
    // The hovering drag leaves the window.
    Q_INVOKABLE void leave(QQuickItem* target);

private slots:
    void openFolder(const QUrl& url);

private:
    EngineCall& currentCall();

    std::unique_ptr<ShellBatch> shell_;
    int foldersOpened_ = 0;
};
