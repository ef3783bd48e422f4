/*
 * Sends the files' URIs to the file manager over D-Bus and falls back to opening the folder,
 * either at once when there is no session bus or later when the reply is an error.
 */
#include "batch/RevealFiles.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QStringList>

namespace quillmote {

namespace {

QStringList uriStrings(const QList<QUrl>& files) {
    QStringList uris;
    uris.reserve(files.size());
    for (const QUrl& file : files)
        uris.append(file.toString(QUrl::FullyEncoded));
    return uris;
}

void openFolder(const QUrl& folder, const std::function<void()>& unshown) {
    // An empty folder counts as a failure without an attempt to open it.
    if (folder.isEmpty() || !QDesktopServices::openUrl(folder))
        unshown();
}

}  // namespace

void revealFiles(const QList<QUrl>& files, const QUrl& folder, QObject* context,
                 std::function<void()> unshown) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(folder, unshown);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // No startup notification id: the file manager then raises its window on its own.
    call << uriStrings(files) << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), context);
    // Captures copies, since the reply arrives after the function has returned. If context is
    // destroyed first, neither the folder is opened nor unshown called.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, folder, unshown] {
        if (watcher->isError())
            openFolder(folder, unshown);
        watcher->deleteLater();
    });
}

}  // namespace quillmote
