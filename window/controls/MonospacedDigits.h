#pragma once

// A font family whose digits all have one width, so counts that tick up do not jitter.
// Qt 6.4 cannot switch on a font's tabular figures, so the UI font is kept when its digits
// already are tabular, and the fixed-pitch system font is used otherwise.

#include <QtQml/qqmlregistration.h>
#include <QFont>
#include <QObject>
#include <QString>

namespace quillmote {

class MonospacedDigits : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)

public:
    using QObject::QObject;

    QString family() const;

    // Whether every digit of font advances by the same width.
    static bool hasTabularDigits(const QFont& font);
};

}  // namespace quillmote
