/*
 * Gives assistive tools an accessible interface for Qt Quick progress bars and menu items. Once
 * installed, the factory is asked by Qt for an object's interface and answers for these two kinds
 * alone. Both share a base that reads name, position, state and place in the tree from the live
 * item at each call, so no copy has to be kept in step with it; the derived faces add a value or a
 * press action.
 */
#include "window/controls/AccessibleFaces.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleValueInterface>
#include <QQuickItem>
#include <QQuickWindow>

#include <mutex>

namespace quillmote {

namespace {

// The name a view gives an item through Accessible.name, kept by the attached object that
// Qt Quick parents to the item; without one, the control's text.
QString accessibleName(const QObject& item) {
    for (const QObject* child : item.children()) {
        if (child->inherits("QQuickAccessibleAttached")) {
            const QString name = child->property("name").toString();
            if (!name.isEmpty()) {
                return name;
            }
        }
    }
    return item.property("text").toString();
}

// What every face shares: the item's place in the tree and on the screen, and its state.
class ItemFace : public QAccessibleObject {
public:
    explicit ItemFace(QQuickItem* item) : QAccessibleObject(item) {}

    QWindow* window() const override { return item()->window(); }

    // The nearest item above that the tree lists this one under, as Qt's own faces do.
    QAccessibleInterface* parent() const override {
        // Skips ancestors that have no interface or do not list this item, so that parent and
        // child agree in both directions. ItemFace itself answers -1 in indexOfChild, so none of
        // these faces becomes a parent. When the search reaches the content item, the window
        // stands in.
        for (QQuickItem* above = item()->parentItem(); above; above = above->parentItem()) {
            if (above->window() && above == above->window()->contentItem()) {
                break;
            }
            QAccessibleInterface* candidate = QAccessible::queryAccessibleInterface(above);
            if (candidate && candidate->indexOfChild(this) >= 0) {
                return candidate;
            }
        }
        return item()->window() ? QAccessible::queryAccessibleInterface(item()->window()) : nullptr;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? accessibleName(*item()) : QString();
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !item()->isVisible() || !item()->window() || !item()->window()->isVisible();
        state.disabled = !item()->isEnabled();
        return state;
    }
    QRect rect() const override {
        const QPointF topLeft = item()->mapToGlobal(QPointF(0, 0));
        // Rounds outwards to whole units: x from 10.4 to 30.6 becomes 10 to 31.
        return QRectF(topLeft, item()->size()).toAlignedRect();
    }

protected:
    // The constructor takes only a QQuickItem, which makes the cast hold. object() is null once
    // the item is destroyed, so the methods here need isValid() to be true.
    QQuickItem* item() const { return static_cast<QQuickItem*>(object()); }
};

class ProgressFace : public ItemFace, public QAccessibleValueInterface {
public:
    using ItemFace::ItemFace;

    QAccessible::Role role() const override { return QAccessible::ProgressBar; }
    QAccessible::State state() const override {
        QAccessible::State state = ItemFace::state();
        state.busy = indeterminate();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // An indeterminate bar reports busy and offers no value, so its number is not taken for
        // progress. The cast is needed because this class has several bases and a void pointer
        // cannot be adjusted later.
        if (type == QAccessible::ValueInterface && !indeterminate()) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return ItemFace::interface_cast(type);
    }

    QVariant currentValue() const override { return item()->property("value"); }
    void setCurrentValue(const QVariant&) override {}
    QVariant minimumValue() const override { return item()->property("from"); }
    QVariant maximumValue() const override { return item()->property("to"); }
    QVariant minimumStepSize() const override { return 0.0; }

private:
    bool indeterminate() const { return item()->property("indeterminate").toBool(); }
};

class MenuItemFace : public ItemFace, public QAccessibleActionInterface {
public:
    using ItemFace::ItemFace;

    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override {
        QAccessible::State state = ItemFace::state();
        state.focusable = true;
        state.focused = item()->hasActiveFocus();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface) {
            return static_cast<QAccessibleActionInterface*>(this);
        }
        return ItemFace::interface_cast(type);
    }

    QStringList actionNames() const override {
        // A disabled item lists no action, and doAction checks again, as a caller can pass the
        // name without asking here.
        return item()->isEnabled() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override {
        // As a click does: the item's handlers run and the menu closes.
        if (name == pressAction() && item()->isEnabled()) {
            // Called by name through the meta-object, since only the QQuickItem type is known
            // here; invoking a signal emits it.
            QMetaObject::invokeMethod(item(), "triggered");
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// Qt's accessibility cache owns what is returned; null leaves the object to other factories.
// inherits() also matches types derived from the named class, such as those declared in QML.
QAccessibleInterface* faceFactory(const QString&, QObject* object) {
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        return nullptr;
    }
    if (object->inherits("QQuickProgressBar")) {
        return new ProgressFace(item);
    }
    if (object->inherits("QQuickMenuItem")) {
        return new MenuItemFace(item);
    }
    return nullptr;
}

}  // namespace

void installAccessibleFaces() {
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(faceFactory); });
}

}  // namespace quillmote
