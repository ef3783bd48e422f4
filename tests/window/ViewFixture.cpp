#include "ViewFixture.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QQmlEngine>
#include <QQuickWindow>

namespace {

FileScript held() {
    return FileScript{.end = FileScript::End::Hold};
}

}  // namespace

QObject* ViewFixture::newBatch() {
    shell_.reset();
    shell_ = std::make_unique<ShellBatch>();
    shell_->engine.scripts = std::vector<FileScript>(8, held());
    // QML would otherwise take the returned object for its own and collect it.
    QQmlEngine::setObjectOwnership(&shell_->batch(), QQmlEngine::CppOwnership);
    return &shell_->batch();
}

QUrl ViewFixture::source(const QString& name) {
    return shell_->source(name);
}

void ViewFixture::failToOpenFolder() {
    shell_->failToOpenFolder = true;
}

int ViewFixture::engineCalls() const {
    return static_cast<int>(shell_->engine.calls.size());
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

void ViewFixture::failFile() {
    currentCall().fail(quillmote::Compressor::Failure{quillmote::Compressor::Failure::Kind::Locked,
                                                      QStringLiteral("scripted")});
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
