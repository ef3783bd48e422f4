/*
 * Drives the card's background from two sides: property setters, which signal only real changes,
 * and advance, which moves the clock to the current time at the set speed and announces a frame. A
 * speed of 0 does not set hasStopped at once but starts a wait of restDelay seconds. A different
 * speed within that time drops the wait.
 */
#include "motion/CardBackgroundModel.h"

#include <QCursor>
#include <QQuickWindow>

namespace quillmote {

namespace {

// The Adwaita palette's teal accent, and its greens for mint: the lighter green where the
// card is dark, so that the light reads as light there too.
const TunnelColors lightColors{QColor(0x21, 0x90, 0xa4), QColor(0x2e, 0xc2, 0x7e)};
const TunnelColors darkColors{QColor(0x21, 0x90, 0xa4), QColor(0x57, 0xe3, 0x89)};

}  // namespace

TunnelColors tunnelColors(bool dark) {
    return dark ? darkColors : lightColors;
}

std::optional<QPointF> cursorIn(const QQuickItem& area) {
    const QQuickWindow* window = area.window();
    if (!window || !window->isActive()) {
        return std::nullopt;
    }
    return area.mapFromGlobal(QCursor::pos(window->screen()));
}

CardBackgroundModel::CardBackgroundModel(QObject* parent) : QObject(parent) {}

void CardBackgroundModel::setSpeed(double speed) {
    // Setting 0 again returns here, so repeated zeros do not postpone the stop.
    if (speed == speed_) {
        return;
    }
    speed_ = speed;
    setStopped(false);
    // Dropped before any new wait: after 0 and then 1 two seconds later, no callback is left to
    // stop the moving picture.
    rest_.reset();
    if (speed_ == 0) {
        rest_ = MotionClock::standard().after(restDelay, [this] { setStopped(true); });
    }
    emit speedChanged();
}

void CardBackgroundModel::setDark(bool dark) {
    if (dark == dark_) {
        return;
    }
    dark_ = dark;
    emit darkChanged();
}

void CardBackgroundModel::advance(QQuickItem* area) {
    const std::optional<QPointF> at = area ? pointer(area->size(), cursorIn(*area)) : std::nullopt;
    clock_.advance(MotionClock::standard().now(), speed_, at);
    emit frameChanged();
}

void CardBackgroundModel::setStopped(bool stopped) {
    if (stopped == hasStopped_) {
        return;
    }
    hasStopped_ = stopped;
    emit hasStoppedChanged();
}

}  // namespace quillmote
