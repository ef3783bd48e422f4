/*
 * Cuts a window to a rounded outline when its X11 screen has no compositing manager, and clears
 * the mask otherwise. Changes of window, radius, size or visibility lead to update(), which asks
 * the X server about the compositor and then sets the mask.
 */
#include "window/shell/WindowShape.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QPolygon>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace quillmote {

namespace {

// XCB allocates replies with malloc and leaves them to the caller, so they need free() rather than
// delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyOwner = std::unique_ptr<Reply, FreeReply>;

// The screen's number as the X server counts them, from the display name ":0.1".
int x11ScreenNumber(const QWindow& window) {
    // For ":0.1" the text after the last dot gives 1. A name without a dot, or with no number
    // after it, gives 0.
    const QString name = window.screen() ? window.screen()->name() : QString();
    const qsizetype dot = name.lastIndexOf(u'.');
    bool ok = false;
    const int number = dot >= 0 ? name.mid(dot + 1).toInt(&ok) : 0;
    return ok ? number : 0;
}

}  // namespace

QRegion roundedRegion(QSize size, int radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

bool screenIsComposited(const QWindow& window) {
    // This interface exists only on X11; elsewhere the answer is true and the window stays
    // unmasked.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        return true;
    }
    // A compositing manager owns the selection _NET_WM_CM_S{screen} while it runs.
    xcb_connection_t* connection = x11->connection();
    // Screen 0 gives "_NET_WM_CM_S0".
    const QByteArray atomName = "_NET_WM_CM_S" + QByteArray::number(x11ScreenNumber(window));
    const ReplyOwner<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(atomName.size()), atomName.constData()),
        nullptr));
    if (!atom) {
        return true;
    }
    const ReplyOwner<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
    // A selection without an owner, or no reply at all, counts as no compositor.
    return owner && owner->owner != XCB_NONE;
}

void WindowShape::setWindow(QWindow* window) {
    if (window_ == window) {
        return;
    }
    // Otherwise the former window's signals would go on calling update() for the new one.
    if (window_) {
        disconnect(window_, nullptr, this, nullptr);
    }
    window_ = window;
    if (window_) {
        connect(window_, &QWindow::widthChanged, this, &WindowShape::update);
        connect(window_, &QWindow::heightChanged, this, &WindowShape::update);
        connect(window_, &QWindow::visibleChanged, this, &WindowShape::update);
    }
    update();
    emit windowChanged();
}

void WindowShape::setRadius(int radius) {
    if (radius_ == radius) {
        return;
    }
    radius_ = radius;
    update();
    emit radiusChanged();
}

// A hidden window is skipped, since visibleChanged calls this again when it is shown. An empty
// region removes an earlier mask.
void WindowShape::update() {
    if (!window_ || !window_->isVisible()) {
        return;
    }
    // Asked again each time: a compositor may have started or stopped since.
    window_->setMask(screenIsComposited(*window_) ? QRegion() : roundedRegion(window_->size(), radius_));
}

}  // namespace quillmote
