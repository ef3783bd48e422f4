#pragma once

// What a flying document icon does besides drawing: it waits for its flight's start, takes
// the image it carries from its preview then, reports its landing when the flight is over
// or as soon as its destination goes away, and tells where its icon is at each display
// frame. FlyingPDF draws it. Main thread only.
//
// The landing callback may come twice for one flight (the destination went away, then the
// flight's time ran out); the owner heeds the first and ignores the rest. It never comes
// after the flight is destroyed.

#include "motion/FileMotion.h"
#include "motion/MotionClock.h"

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QObject>
#include <QPointF>

#include <functional>
#include <memory>
#include <optional>

namespace quillmote {

class Flight : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Flights are made by the window's motion")
    Q_PROPERTY(bool inAir READ inAir NOTIFY inAirChanged)
    Q_PROPERTY(QImage image READ image NOTIFY imageChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    Q_PROPERTY(double size READ size CONSTANT)

public:
    using ImageSource = std::function<QImage()>;
    using Landing = std::function<void(const QImage& image)>;

    struct Plan {
        FileMotion motion;
        std::optional<QPointF> destination;
        double size = 0;         // edge of the icon's square, points
        ImageSource preview;     // read once, at the start; none: the generic icon flies
        bool hasLanded = false;  // the owner's record
        Landing onLanding;
    };

    Flight(MotionClock& clock, Plan plan, QObject* parent = nullptr);

    // Begins the flight's wait for its start; first checks its destination, so a flight
    // heading nowhere lands at once without being drawn.
    void launch();

    const FileMotion& motion() const { return plan_.motion; }
    // Checks the destination again when it appears or goes away: gone means landed, now.
    // Any change is told, so that the icon drawn in this frame heads for the new point.
    void setDestination(std::optional<QPointF> destination);
    const std::optional<QPointF>& destination() const { return plan_.destination; }
    void setLanded(bool landed);
    bool hasStarted() const { return hasStarted_; }

    // Drawn on every display frame exactly while this holds.
    bool inAir() const { return plan_.destination && hasStarted_ && !plan_.hasLanded; }
    const QImage& image() const { return flightImage_; }
    bool hasImage() const { return !flightImage_.isNull(); }
    double size() const { return plan_.size; }
    // Where the icon's centre is now; where it is at `at`, if it is drawn then.
    Q_INVOKABLE QPointF position() const;
    std::optional<QPointF> drawnPosition(double at) const;

signals:
    void inAirChanged();
    void destinationChanged();
    void imageChanged();

private:
    void begin(bool landedWhenLaunched);
    void watchDestination();
    void setInAir(const std::function<void()>& change);
    QImage previewImage() const;

    MotionClock& clock_;
    Plan plan_;
    QImage flightImage_;
    bool hasStarted_ = false;
    std::unique_ptr<MotionClock::Wait> wait_;
};

}  // namespace quillmote
