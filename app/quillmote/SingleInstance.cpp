#include "app/quillmote/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace quillmote {

namespace {

constexpr int connectTimeoutMs = 500;
constexpr int lockTimeoutMs = 3000;
const QByteArray showRequest = QByteArrayLiteral("show\n");
// Followed by the files' encoded URLs, which hold neither spaces nor line breaks.
const QByteArray openRequest = QByteArrayLiteral("open");

}  // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
}

QString SingleInstance::defaultSocketPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return QDir(folder).filePath(QStringLiteral("quillmote.socket"));
}

bool SingleInstance::claim(const QList<QUrl>& files) {
    // Two launches at the same moment must not both take the socket over; a lock that cannot
    // be had in time is no reason to refuse to start.
    QLockFile lock(socketPath_ + QStringLiteral(".lock"));
    static_cast<void>(lock.tryLock(lockTimeoutMs));
    if (askRunningInstance(files)) {
        return false;
    }
    QLocalServer::removeServer(socketPath_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    // A socket that cannot be made leaves this process running without the guard.
    static_cast<void>(server_.listen(socketPath_));
    return true;
}

bool SingleInstance::askRunningInstance(const QList<QUrl>& files) const {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(connectTimeoutMs)) {
        return false;
    }
    QByteArray request = showRequest;
    if (!files.isEmpty()) {
        request += openRequest;
        for (const QUrl& file : files) {
            request += ' ' + file.toEncoded();
        }
        request += '\n';
    }
    return socket.write(request) == request.size() && socket.waitForBytesWritten(connectTimeoutMs);
}

void SingleInstance::acceptConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(*socket); });
        readRequest(*socket);
    }
}

void SingleInstance::readRequest(QLocalSocket& socket) {
    while (socket.canReadLine()) {
        const QByteArray line = socket.readLine();
        if (line == showRequest) {
            emit activationRequested();
            continue;
        }
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() > 1 && words.constFirst() == openRequest) {
            QList<QUrl> files;
            for (qsizetype i = 1; i < words.size(); ++i) {
                files.append(QUrl::fromEncoded(words[i]));
            }
            emit filesRequested(files);
        }
    }
}

}  // namespace quillmote
