#pragma once

// Puts a finished copy on the clipboard as a file, so that pasting it into a file manager
// copies the file and pasting it into a text field gives its path.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QUrl>

namespace quillmote {

class CopyToClipboard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE void copyFile(const QUrl& file) const;
};

}  // namespace quillmote
