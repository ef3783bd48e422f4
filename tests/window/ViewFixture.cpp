/*
 * Lets tests of the window's views drive a real batch whose engine waits for orders. newBatch()
 * sets up the batch and must come before any other call that uses it; start() hands it files, and
 * waitForFile() returns once the engine holds one. The test then reports pages and ends the file
 * with finishFile() or failFile(), and the batch moves on through the event loop. Drags are made
 * from synthetic events sent to the window, and requests to open a folder are caught and counted.
 */
#include "ViewFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QQmlEngine>
#include <QQuickWindow>

#include <cerrno>
#include <memory>

namespace {

// The engine does not end such a file by itself; finishFile() or failFile() does.
FileScript held() {
    return FileScript{.end = FileScript::End::Hold};
}

// Handles events as they come until `done`, for five seconds at most. Unlike QTest::qWaitFor
// it does not sleep between checks, so a test that makes many copies stays quick.
template <typename Done>
bool settle(Done done) {
    const QDeadlineTimer deadline(5000);
    // The condition is tested before the deadline, so one that already holds succeeds at once,
    // without handling any event.
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        // The 10 ms limit gives control back even while events keep arriving, so the condition and
        // the deadline are looked at again.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

}  // namespace

ViewFixture::ViewFixture() {
    // Sends QDesktopServices::openUrl() for file URLs to openFolder() for the whole process, so no
    // file manager opens. The slot is found by its name at run time: renaming it means changing
    // this string too.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openFolder");
}

ViewFixture::~ViewFixture() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

quillmote::Batch* ViewFixture::newBatch() {
    // Ends the old ShellBatch before the new one is built; assignment alone would let both exist
    // for a moment. Pointers from an earlier call are invalid from here on.
    shell_.reset();
    shell_ = std::make_unique<ShellBatch>();
    shell_->engine.scripts = std::vector<FileScript>(64, held());
    // QML would otherwise take the returned object for its own and collect it.
    QQmlEngine::setObjectOwnership(&shell_->batch(), QQmlEngine::CppOwnership);
    return &shell_->batch();
}

QUrl ViewFixture::source(const QString& name) {
    return shell_->source(name);
}

ViewFixture::Phase ViewFixture::phase() const {
    const quillmote::Phase& phase = shell_->batch().phase();
    if (phase.isChecking()) {
        return Phase::Checking;
    }
    if (phase.isCompressing()) {
        return Phase::Compressing;
    }
    if (phase.isProblem()) {
        return Phase::Problem;
    }
    if (phase.isFinished()) {
        return Phase::Finished;
    }
    // Whatever none of the checks above matched counts as idle.
    return Phase::Idle;
}

void ViewFixture::start(const QStringList& names) {
    QList<QUrl> files;
    for (const QString& name : names) {
        files << source(name);
    }
    // The stored settings are read at this moment, so a test that needs others must write them
    // before calling start().
    shell_->batch().start(files, quillmote::BatchSettings::stored());
}

void ViewFixture::failToOpenFolder() {
    // Belongs to the current ShellBatch, so it has to be set again after another newBatch().
    shell_->failToOpenFolder = true;
}

int ViewFixture::engineCalls() const {
    return static_cast<int>(shell_->engine.calls.size());
}

bool ViewFixture::waitForFile() {
    return settle([this] {
        const auto& calls = shell_->engine.calls;
        // The call of the file before stays last in the list until the next one begins, so a
        // non-empty list is not enough: the last call must also be unfinished.
        return !calls.empty() && !calls.back()->promise.future().isFinished();
    });
}

QString ViewFixture::currentFile() const {
    const auto& calls = shell_->engine.calls;
    return calls.empty() ? QString() : QFileInfo(calls.back()->source).fileName();
}

bool ViewFixture::givenPassword(const QString& password) const {
    const auto& calls = shell_->engine.calls;
    return !calls.empty() && calls.back()->password == quillmote::Password::fromText(password);
}

EngineCall& ViewFixture::currentCall() {
    // Requires at least one engine call, since back() on an empty list is undefined. Wait with
    // waitForFile() first.
    return *shell_->engine.calls.back();
}

void ViewFixture::reportPages(int done, int pageCount) {
    currentCall().report(done, pageCount);
}

void ViewFixture::finishFile() {
    // The copy has to be in place before the call reports its end.
    currentCall().writeCopy(2, 100);
    currentCall().finish(2);
}

void ViewFixture::failFile(Failure failure) {
    using Kind = quillmote::Compressor::Failure::Kind;
    switch (failure) {
        case Failure::Locked:
            currentCall().fail(quillmote::Compressor::Failure{Kind::Locked, QStringLiteral("scripted")});
            break;
        case Failure::PageTooLarge:
            currentCall().fail(
                quillmote::Compressor::Failure{Kind::PageTooLarge, QStringLiteral("scripted")});
            break;
        case Failure::DiskFull:
            // A full disk arrives as a file error made from errno, not as a Compressor::Failure
            // like the others.
            currentCall().fail(quillmote::FileError::fromErrno(ENOSPC));
            break;
        case Failure::WrongPassword:
            currentCall().fail(
                quillmote::Compressor::Failure{Kind::WrongPassword, QStringLiteral("scripted")});
            break;
        case Failure::OriginalSmaller:
            // The engine succeeds here, as in finishFile(), but with 5000 in place of 100 the copy
            // is no smaller than its source, and the batch itself makes the problem of it.
            currentCall().writeCopy(2, 5000);
            currentCall().finish(2);
            break;
    }
}

bool ViewFixture::finishFiles(int count) {
    for (int i = 0; i < count; ++i) {
        // Read before the file ends, so the wait below sees this file's result arrive. A file that
        // ends without a result runs into the time limit and gives false.
        const int before = shell_->batch().resultCount();
        if (!waitForFile()) {
            return false;
        }
        finishFile();
        if (!settle([&] { return shell_->batch().resultCount() > before; })) {
            return false;
        }
    }
    return true;
}

void ViewFixture::openFolder(const QUrl&) {
    ++foldersOpened_;
}

namespace {

// The caller owns the returned object.
QMimeData* urlData(const QVariantList& urls) {
    QList<QUrl> list;
    for (const QVariant& url : urls) {
        list << url.toUrl();
    }
    auto* data = new QMimeData;
    data->setUrls(list);
    return data;
}

// What the source is told after the drag moved to `point`. Qt hands the move event the
// entry's own action, which Qt Quick never updates from the items' answers: the move's answer
// alone goes back to the source, as the platform does it.
Qt::DropAction moveTo(QWindow* window, QPoint point, const QMimeData& data, Qt::DropActions offered) {
    QDragEnterEvent enter(point, offered, &data, Qt::LeftButton, Qt::NoModifier);
    // The source proposes a move, so a copy in the answer can only come from the view.
    enter.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(point, offered, &data, Qt::LeftButton, Qt::NoModifier);
    // The move event starts from the answer to the entry, both its action and its acceptance.
    move.setDropAction(enter.dropAction());
    if (enter.isAccepted()) {
        move.accept();
    }
    QCoreApplication::sendEvent(window, &move);
    return move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
}

}  // namespace

bool ViewFixture::drag(QQuickItem* target, const QVariantList& urls, QPointF at, bool release) {
    const std::unique_ptr<QMimeData> data(urlData(urls));
    QWindow* window = target->window();
    // Scene coordinates are the window's own, which the events sent to the window need.
    const QPoint point = target->mapToScene(at).toPoint();
    // A file manager offers both and proposes a move.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    const bool hoversAsCopy = moveTo(window, point, *data, actions) == Qt::CopyAction;
    if (!release) {
        // The drag is still over the window at this point; leave() ends it.
        return hoversAsCopy;
    }
    QDropEvent drop(point, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    // Proposes a move once more, so the drop must choose the copy itself and cannot rest on the
    // answer given while hovering.
    drop.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(window, &drop);
    return hoversAsCopy && drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

// Takes and returns Qt::DropAction values as integers: 1 is copy, 2 is move, and 0 means the drag
// was refused. Offering 2 alone shows how a view answers a source that cannot copy.
int ViewFixture::hover(QQuickItem* target, const QVariantList& urls, QPointF at, int offered) {
    const std::unique_ptr<QMimeData> data(urlData(urls));
    return moveTo(target->window(), target->mapToScene(at).toPoint(), *data,
                  Qt::DropActions::fromInt(offered));
}

void ViewFixture::leave(QQuickItem* target) {
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(target->window(), &leave);
}
