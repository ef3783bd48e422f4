#pragma once

// Where the keyboard focus is, as the window's key rules need it: Return and Space press the
// focused button, and Return ends the input of a focused text field, so a row's default
// action takes Return only while neither has focus.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQuickItem>

namespace quillmote {

// Whether item is a button of Qt Quick's controls (any kind: push, link, menu item).
bool isButton(const QObject* item);
// Whether item is a one-line text input (a TextField).
bool isTextInput(const QObject* item);
// Whether item is one of Qt Quick's controls, which have a name to read, rather than an item
// that only holds or lays out others.
bool isControl(const QObject* item);
// Whether keyboard focus on item is on a control the user can see and use: one of Qt Quick's
// controls, or an item of the window's own that Tab stops at.
bool restsOnAControl(const QQuickItem* item);

class KeyboardFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Whether the default action of a row may take Return with focus on item.
    Q_INVOKABLE bool leavesReturnToDefault(QQuickItem* focusItem) const {
        return !isButton(focusItem) && !isTextInput(focusItem);
    }
    // Whether focus on item rests on a control rather than on a part of the card that holds
    // them, which assistive technology can only call a filler.
    Q_INVOKABLE bool isOnAControl(QQuickItem* focusItem) const { return restsOnAControl(focusItem); }
};

}  // namespace quillmote
