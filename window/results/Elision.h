#pragma once

// Lets a tile lay out a file's name over its two lines.

#include "window/results/TileName.h"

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

    Q_INVOKABLE QString tileName(const QString& name, const QFont& font, qreal width) const {
        return tileNameLines(name, font, width);
    }
};

}  // namespace quillmote
