#pragma once

// Shows notices through the desktop's notification server
// (org.freedesktop.Notifications on the session bus), one at a time: a notice still on
// screen is replaced by the next rather than piling up. Without a server, notices go
// nowhere.

#include "app/quillmote/BatchNotices.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace quillmote {

class DesktopNotifications : public QObject {
    Q_OBJECT

public:
    // `icon` names the application's icon and desktop file alike.
    explicit DesktopNotifications(QString icon, QDBusConnection bus = QDBusConnection::sessionBus(),
                                  QObject* parent = nullptr);

    void show(const quillmote::Notice& notice);
    // Takes back the notice on screen if it offers to show the window, before the program
    // quits: nobody would be there to act on it. Waits for the server's answer a short while.
    void withdraw();

signals:
    // The user clicked the notice or chose its "Show" action: they want the window.
    void activated();

private slots:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    void askCapabilities();

    QString icon_;
    QDBusConnection bus_;
    // The server's id of the notice on screen; 0 for none.
    uint shown_ = 0;
    // Whether the notice last sent offers to show the window.
    bool shownOffersShow_ = false;
    // Whether the server reads the body as markup.
    bool markup_ = false;
};

}  // namespace quillmote
