#pragma once

// Key sequences typed into a given window: Qt Quick Test types into the test's own window,
// and the settings window is another one.

#include <QtQml/qqmlregistration.h>
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QTest>
#include <QWindow>

class WindowKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    Q_INVOKABLE void type(QWindow* window, const QString& sequence) const {
        QTest::keySequence(window, QKeySequence(sequence));
    }
};
