#pragma once

// One Quillmote per user: the first process listens on a local socket in the user's runtime
// folder; a later launch finds it there, asks it to show its window, hands it the files it
// was given and gives way.

#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QUrl>

namespace quillmote {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);

    // The socket of this user's Quillmote.
    static QString defaultSocketPath();

    // True when this process is now the one Quillmote; false when another one runs and has
    // been asked to show its window and to open `files`. A socket left behind by a process
    // that died is taken over.
    bool claim(const QList<QUrl>& files = {});

signals:
    // A later launch asked for the main window.
    void activationRequested();
    // A later launch was given these files (absolute URLs).
    void filesRequested(const QList<QUrl>& files);

private:
    bool askRunningInstance(const QList<QUrl>& files) const;
    void acceptConnection();
    void readRequest(QLocalSocket& socket);

    QString socketPath_;
    QLocalServer server_;
};

}  // namespace quillmote
