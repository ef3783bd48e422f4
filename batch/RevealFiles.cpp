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

void openFolder(const QUrl& folder) {
    if (!folder.isEmpty())
        static_cast<void>(QDesktopServices::openUrl(folder));
}

}  // namespace

void revealFiles(const QList<QUrl>& files, const QUrl& folder, QObject* context) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // No startup notification id: the file manager then raises its window on its own.
    call << uriStrings(files) << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, folder] {
        if (watcher->isError())
            openFolder(folder);
        watcher->deleteLater();
    });
}

}  // namespace quillmote
