#pragma once

// Where the open panel for PDFs starts: the folder the PDFs chosen last came from, kept in
// the preferences so that each panel opens where the last one was left, also after a
// restart. Before any choice, or when that folder is gone, the Documents folder, else home.

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QUrl>

namespace quillmote {

class PDFFolder : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    Q_INVOKABLE QUrl start() const;
    // The files a panel handed over; nothing is stored for none (a cancelled panel).
    Q_INVOKABLE void remember(const QList<QUrl>& chosen);
};

}  // namespace quillmote
