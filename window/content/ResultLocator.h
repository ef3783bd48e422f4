#pragma once

// Collects where the results list and its tiles are, from the items themselves, in the
// coordinates of the overlay in which icons fly. Each tile adds its icon while it exists;
// the list is the viewport.

#include "motion/ResultLocations.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>

namespace quillmote {

class ResultLocator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* overlay MEMBER overlay_ NOTIFY itemsChanged)
    Q_PROPERTY(QQuickItem* viewport MEMBER viewport_ NOTIFY itemsChanged)

public:
    using QObject::QObject;

    Q_INVOKABLE void addIcon(const QUrl& url, QQuickItem* icon);
    Q_INVOKABLE void removeIcon(const QUrl& url, QQuickItem* icon);

    // The tiles' values folded in the order they were added, then the list's viewport.
    ResultLocations locations() const;

signals:
    void itemsChanged();

private:
    struct Icon {
        QUrl url;
        QPointer<QQuickItem> item;
    };

    std::optional<QRectF> boundsInOverlay(QQuickItem* item) const;

    QPointer<QQuickItem> overlay_;
    QPointer<QQuickItem> viewport_;
    QList<Icon> icons_;
};

}  // namespace quillmote
