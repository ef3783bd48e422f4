#pragma once

// Lets views cut texts in the middle over several lines.

#include "window/MiddleElision.h"

#include <QtQml/qqmlregistration.h>
#include <QFont>
#include <QObject>
#include <QString>

namespace quillmote {

class Elision : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString middle(const QString& text, const QFont& font, qreal width, int maxLines) const {
        return middleElided(text, font, width, maxLines);
    }
};

}  // namespace quillmote
