#pragma once

// Files named on the command line, as a launcher passes them with Exec=quillmote %U: each
// becomes a drop of those files on the main window, in this process or in the one already
// running.

#include "batch/Batch.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace quillmote {

// Paths (relative ones against `workingFolder`) and URLs, as absolute URLs in their order.
// Arguments and folder are the bytes of main's argv and of the file system: a name need not
// be valid UTF-8, and then only its bytes name the file.
QList<QUrl> launchedFiles(const QList<QByteArray>& arguments, const QByteArray& workingFolder);

// The bytes among `arguments` of each of the parser's `positional` ones, which it decoded
// from them, in their order.
QList<QByteArray> positionalBytes(const QStringList& positional, const QList<QByteArray>& arguments);

class LaunchFiles : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString refusal READ refusal NOTIFY refusalChanged)

public:
    explicit LaunchFiles(Batch& batch, QObject* parent = nullptr);

    // Gives the batch the files exactly as a drop of them would; where the window would
    // refuse that drop, keeps the reason, as the batch's state changes, until dismissed or
    // until the batch takes files again.
    void open(const QList<QUrl>& files);
    QString refusal() const { return refusal_; }
    Q_INVOKABLE void dismiss();

signals:
    void refusalChanged();

private:
    void setRefusal(const QString& refusal);

    Batch& batch_;
    QString refusal_;
};

}  // namespace quillmote
