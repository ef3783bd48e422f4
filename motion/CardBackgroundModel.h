#pragma once

// What the card's moving background computes on the CPU: one advance of its clock per drawn
// frame, with the cursor over the background; whether the picture has come to rest; and the
// two accent colours of the current appearance. The picture itself is the shader's.

#include "motion/MotionClock.h"
#include "motion/TunnelClock.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointF>
#include <QQuickItem>

#include <memory>
#include <optional>

namespace quillmote {

// The colours the tunnel of light is drawn in, close to the desktop's teal and a mint green.
struct TunnelColors {
    QColor teal;
    QColor mint;
    friend bool operator==(const TunnelColors&, const TunnelColors&) = default;
};
TunnelColors tunnelColors(bool dark);

class CardBackgroundModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double speed READ speed WRITE setSpeed NOTIFY speedChanged)
    Q_PROPERTY(bool hasStopped READ hasStopped NOTIFY hasStoppedChanged)
    Q_PROPERTY(double time READ time NOTIFY frameChanged)
    Q_PROPERTY(double drift READ drift NOTIFY frameChanged)
    Q_PROPERTY(QPointF steer READ steer NOTIFY frameChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    Q_PROPERTY(QColor teal READ teal NOTIFY darkChanged)
    Q_PROPERTY(QColor mint READ mint NOTIFY darkChanged)
    Q_PROPERTY(double light READ light NOTIFY darkChanged)

public:
    // How long the picture runs on after the speed became 0: by then the clock's rate has
    // sunk below 0.2% of what it was.
    static constexpr double restDelay = 5;

    explicit CardBackgroundModel(QObject* parent = nullptr);

    // The speed the clock eases towards; a new speed ends a rest, a speed of 0 starts one.
    double speed() const { return speed_; }
    void setSpeed(double speed);
    bool hasStopped() const { return hasStopped_; }

    double time() const { return clock_.frame().time; }
    double drift() const { return clock_.frame().drift; }
    QPointF steer() const { return clock_.frame().steer; }
    const TunnelClock& clock() const { return clock_; }

    bool dark() const { return dark_; }
    void setDark(bool dark);
    QColor teal() const { return tunnelColors(dark_).teal; }
    QColor mint() const { return tunnelColors(dark_).mint; }
    // The shader's light/dark flag: 1 for a light appearance, 0 for a dark one.
    double light() const { return dark_ ? 0.0 : 1.0; }

    // One drawn frame: the clock advances to now, steered by the cursor over `area`.
    Q_INVOKABLE void advance(QQuickItem* area);

signals:
    void speedChanged();
    void hasStoppedChanged();
    void frameChanged();
    void darkChanged();

private:
    void setStopped(bool stopped);

    TunnelClock clock_;
    double speed_ = 1.0;
    bool hasStopped_ = false;
    bool dark_ = false;
    // Pending while a finished batch's picture slows down; dropping it cancels the rest.
    std::unique_ptr<MotionClock::Wait> rest_;
};

// The cursor in `area`'s coordinates, absent unless the area's window is the active one.
std::optional<QPointF> cursorIn(const QQuickItem& area);

}  // namespace quillmote
