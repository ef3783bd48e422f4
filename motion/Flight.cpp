/*
 * Runs a flight on two successive clock waits held in wait_: launch waits for the start, then
 * begin takes the image and waits for the landing. Changes to what inAir depends on pass through
 * setInAir, which signals only when the answer flips. A missing destination reports the landing
 * early but leaves the pending wait running.
 */
#include "motion/Flight.h"

namespace quillmote {

Flight::Flight(MotionClock& clock, Plan plan, QObject* parent)
    : QObject(parent), clock_(clock), plan_(std::move(plan)) {}

void Flight::launch() {
    // Read before watchDestination, whose landing callback may lead the owner to call setLanded;
    // begin acts on the state as it was at launch.
    const bool landed = plan_.hasLanded;
    watchDestination();
    wait_ = clock_.after(plan_.motion.timeUntilStart(clock_.now()), [this, landed] { begin(landed); });
}

void Flight::begin(bool landedWhenLaunched) {
    if (landedWhenLaunched) {
        wait_.reset();
        return;
    }
    // Taken once: a thumbnail that arrives during the flight does not change the icon.
    flightImage_ = previewImage();
    emit imageChanged();
    setInAir([this] { hasStarted_ = true; });
    wait_ = clock_.after(plan_.motion.remaining(clock_.now()), [this] {
        wait_.reset();
        plan_.onLanding(flightImage_);
    });
}

void Flight::setDestination(std::optional<QPointF> destination) {
    if (destination == plan_.destination) {
        return;
    }
    const bool presenceChanged = destination.has_value() != plan_.destination.has_value();
    setInAir([&] { plan_.destination = destination; });
    emit destinationChanged();
    if (presenceChanged) {
        watchDestination();
    }
}

void Flight::setLanded(bool landed) {
    setInAir([&] { plan_.hasLanded = landed; });
}

void Flight::watchDestination() {
    if (!plan_.destination && !plan_.hasLanded) {
        // Before the start flightImage_ is still empty, so the preview is read for this report.
        plan_.onLanding(hasStarted_ ? flightImage_ : previewImage());
    }
}

void Flight::setInAir(const std::function<void()>& change) {
    const bool before = inAir();
    change();
    if (inAir() != before) {
        emit inAirChanged();
    }
}

QImage Flight::previewImage() const {
    return plan_.preview ? plan_.preview() : QImage();
}

QPointF Flight::position() const {
    return plan_.motion.position(clock_.now(), plan_.destination.value_or(plan_.motion.origin));
}

std::optional<QPointF> Flight::drawnPosition(double at) const {
    if (!inAir()) {
        return std::nullopt;
    }
    // inAir holds only with a destination, so the optional has a value here.
    return plan_.motion.position(at, *plan_.destination);
}

}  // namespace quillmote
