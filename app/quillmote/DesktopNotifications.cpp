#include "app/quillmote/DesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include <utility>

namespace quillmote {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
const QString showAction = QStringLiteral("show");
constexpr int withdrawTimeout = 500;  // milliseconds

}  // namespace

DesktopNotifications::DesktopNotifications(QString icon, QDBusConnection bus, QObject* parent)
    : QObject(parent), icon_(std::move(icon)), bus_(std::move(bus)) {
    bus_.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                 SLOT(actionInvoked(uint, QString)));
    bus_.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                 SLOT(notificationClosed(uint, uint)));
    askCapabilities();
}

// Asked ahead of the notice that needs them: a notice of the batch's end may be the last
// thing the process sends before it quits.
void DesktopNotifications::askCapabilities() {
    if (!bus_.isConnected())
        return;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        const QDBusPendingReply<QStringList> reply = *watcher;
        if (!reply.isError())
            markup_ = reply.value().contains(QStringLiteral("body-markup"));
        watcher->deleteLater();
    });
}

void DesktopNotifications::show(const Notice& notice) {
    if (!bus_.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // "default" is what clicking the notice itself invokes; servers show no label for it. A
    // program about to quit offers neither: nobody would answer them.
    const QStringList actions =
        notice.offersShow ? QStringList{QStringLiteral("default"), tr("Show"), showAction, tr("Show")}
                          : QStringList{};
    const QVariantMap hints{{QStringLiteral("desktop-entry"), icon_}};
    // A server that reads markup would take a file name's "&" or "<" for some.
    const QString body = markup_ ? notice.body.toHtmlEscaped() : notice.body;
    call << QStringLiteral("Quillmote") << shown_ << icon_ << notice.summary << body << actions << hints
         << -1;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    // The notice replaces the one on screen, whose id stays until the server answers.
    shownOffersShow_ = notice.offersShow;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        const QDBusPendingReply<uint> reply = *watcher;
        if (!reply.isError())
            shown_ = reply.value();
        watcher->deleteLater();
    });
    // The server may have changed meanwhile.
    askCapabilities();
}

void DesktopNotifications::withdraw() {
    if (!bus_.isConnected() || shown_ == 0 || !shownOffersShow_)
        return;
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("CloseNotification"));
    call << shown_;
    // The event loop has ended by now: the call is sent and its answer awaited here, so that
    // the message leaves before the connection does.
    QDBusPendingCall pending = bus_.asyncCall(call, withdrawTimeout);
    pending.waitForFinished();
    shown_ = 0;
}

void DesktopNotifications::actionInvoked(uint id, const QString& action) {
    if (id != 0 && id == shown_ && (action == QLatin1String("default") || action == showAction))
        emit activated();
}

void DesktopNotifications::notificationClosed(uint id, uint) {
    if (id == shown_)
        shown_ = 0;
}

}  // namespace quillmote
