#pragma once

// Gives a frameless window with a transparent background the rounded shape of its card
// where nothing can draw that transparency: on an X11 screen without a compositing manager
// the transparent corners would show black, so the window is cut to the card's outline
// instead. Where a compositor runs (and on Wayland, always) the window stays as it is.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QSize>
#include <QWindow>

namespace quillmote {

// The region of a rounded rectangle of size with corners of radius, to the pixel.
QRegion roundedRegion(QSize size, int radius);

// Whether a compositing manager draws the screen's windows, so transparency shows.
bool screenIsComposited(const QWindow& window);

class WindowShape : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(int radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    using QObject::QObject;

    QWindow* window() const { return window_; }
    void setWindow(QWindow* window);
    int radius() const { return radius_; }
    void setRadius(int radius);

signals:
    void windowChanged();
    void radiusChanged();

private:
    void update();

    QPointer<QWindow> window_;
    int radius_ = 0;
};

}  // namespace quillmote
