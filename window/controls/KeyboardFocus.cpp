#include "window/controls/KeyboardFocus.h"

namespace quillmote {

bool isButton(const QObject* item) {
    // The controls' button classes are private to Qt; their common base is known by name.
    return item && item->inherits("QQuickAbstractButton");
}

bool isTextInput(const QObject* item) {
    return item && item->inherits("QQuickTextInput");
}

bool isControl(const QObject* item) {
    return item && item->inherits("QQuickControl");
}

bool restsOnAControl(const QQuickItem* item) {
    // An item keeps its focus when it is hidden, but nobody can see or reach it there. An
    // item that Tab stops at, such as a result's tile, is one the user acts on.
    return (isControl(item) || (item && item->activeFocusOnTab())) && item->isVisible() && item->isEnabled();
}

}  // namespace quillmote
