#pragma once

// Moves an item after its siblings in its parent's list of children, which is the order Tab
// visits them in: a list's footer, made before the rows that come later, is visited last.

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QQuickItem>

namespace quillmote {

class TabOrder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE void moveToEnd(QQuickItem* item) const;
};

}  // namespace quillmote
