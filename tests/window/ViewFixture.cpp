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

namespace {

FileScript held() {
    return FileScript{.end = FileScript::End::Hold};
}

// Handles events as they come until `done`, for five seconds at most. Unlike QTest::qWaitFor
// it does not sleep between checks, so a test that makes many copies stays quick.
template <typename Done>
bool settle(Done done) {
    const QDeadlineTimer deadline(5000);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

}  // namespace

ViewFixture::ViewFixture() {
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openFolder");
}

ViewFixture::~ViewFixture() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

quillmote::Batch* ViewFixture::newBatch() {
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

void ViewFixture::start(const QStringList& names) {
    QList<QUrl> files;
    for (const QString& name : names) {
        files << source(name);
    }
    shell_->batch().start(files);
}

void ViewFixture::failToOpenFolder() {
    shell_->failToOpenFolder = true;
}

int ViewFixture::engineCalls() const {
    return static_cast<int>(shell_->engine.calls.size());
}

bool ViewFixture::waitForFile() {
    return settle([this] {
        const auto& calls = shell_->engine.calls;
        return !calls.empty() && !calls.back()->promise.future().isFinished();
    });
}

QString ViewFixture::currentFile() const {
    const auto& calls = shell_->engine.calls;
    return calls.empty() ? QString() : QFileInfo(calls.back()->source).fileName();
}

EngineCall& ViewFixture::currentCall() {
    return *shell_->engine.calls.back();
}

void ViewFixture::reportPages(int done, int pageCount) {
    currentCall().report(done, pageCount);
}

void ViewFixture::finishFile() {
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
            currentCall().fail(quillmote::FileError::fromErrno(ENOSPC));
            break;
    }
}

bool ViewFixture::finishFiles(int count) {
    for (int i = 0; i < count; ++i) {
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

bool ViewFixture::drag(QQuickItem* target, const QVariantList& urls, QPointF at, bool release) {
    QList<QUrl> list;
    for (const QVariant& url : urls) {
        list << url.toUrl();
    }
    QMimeData data;
    data.setUrls(list);
    QWindow* window = target->window();
    const QPoint point = target->mapToScene(at).toPoint();
    // A file manager offers both and proposes a move.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    if (!release) {
        return false;
    }
    QDropEvent drop(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

void ViewFixture::leave(QQuickItem* target) {
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(target->window(), &leave);
}
