/*
 * Turns the batch's phase, result and file signals into timed flights and fades. A batch that goes
 * from idle to checking gets a receipt flight, files added later get arrival flights, and a newly
 * saved result gets a landing entry, keyed by URL, that waits, flies, lands and is then removed.
 * Clearing a finished batch's results makes a departure, whose opacities are worked out from the
 * clock when they are read. Callbacks carry the id of the motion they were made for, so a late one
 * leaves newer motions alone.
 */
#include "window/content/ContentMotion.h"

#include "motion/Easing.h"

#include <QQmlEngine>

#include <algorithm>
#include <limits>

namespace quillmote {

namespace {

// The neutral value for std::max in landingStart: a receipt that is not there cannot win over the
// clock's time.
constexpr double distantPast = -std::numeric_limits<double>::infinity();

// How far a fade of `length` seconds that began `elapsed` seconds ago has come, eased.
double fadeProgress(double elapsed, double length) {
    return easing()(elapsed / length);
}

}  // namespace

// Runs for a handle that holds a flight, never for an empty one. Deletion waits for the event
// loop, but as a child of the motion the flight goes with it if the motion is destroyed first.
void ContentMotion::Retire::operator()(Flight* flight) const {
    flight->setLanded(true);
    flight->deleteLater();
}

ContentMotion::ContentMotion(QObject* parent) : ContentMotion(MotionClock::standard(), parent) {}

ContentMotion::ContentMotion(MotionClock& clock, QObject* parent) : BatchBinding(parent), clock_(clock) {}

ContentMotion::~ContentMotion() = default;

// The QPointer is null if the motion went first. Keep one origin alive at a time: they share a
// single point, so the first to go clears it for both.
ContentMotion::DropOrigin::~DropOrigin() {
    if (motion_) {
        motion_->dropPoint_.reset();
    }
}

void ContentMotion::follow(Batch& batch) {
    connect(&batch, &Batch::phaseWillChange, this, &ContentMotion::phaseWillChange);
    connect(&batch, &Batch::resultsWillChange, this, &ContentMotion::resultsChanged);
    connect(&batch, &Batch::filesAdded, this, &ContentMotion::beginArrival);
}

void ContentMotion::batchSwitched() {
    finishFileMotion();
}

void ContentMotion::setDropSize(QSizeF size) {
    if (dropSize_ != size) {
        dropSize_ = size;
        emit dropSizeChanged();
    }
}

void ContentMotion::setFollowsResults(bool follows) {
    if (followsResults_ != follows) {
        followsResults_ = follows;
        emit followsResultsChanged();
    }
}

ContentMotion::DropOrigin ContentMotion::receiveDropAt(QPointF point) {
    dropPoint_ = point;
    return DropOrigin(*this);
}

// Runs while the batch still holds its old phase, which is how a new batch is told apart from any
// other check. A problem or idle leaves landings to finish. phaseFollowed comes last so that its
// listeners find the receipt already ended or begun.
void ContentMotion::phaseWillChange(const Phase& next) {
    if (next.isProblem() || next.isIdle()) {
        endReceipt();
        endArrivals();
    } else if (next.isChecking() && batch()->phase().isIdle()) {
        beginReceipt();
    }
    emit phaseFollowed(next);
}

void ContentMotion::setReduceMotion(bool reduce) {
    if (reduceMotion_ == reduce) {
        return;
    }
    // Set before the motions end, so a slot that reacts to their signals cannot start a new one.
    reduceMotion_ = reduce;
    if (reduce) {
        finishFileMotion();
    }
    emit reduceMotionChanged();
}

void ContentMotion::finishFileMotion() {
    endFlights();
    setDeparture(std::nullopt);
}

void ContentMotion::endFlights() {
    const bool hadFlights = receiptFlight_ || !landings_.empty();
    endReceipt();
    endArrivals();
    // The map is emptied before the signals go out, so slots that ask about a url find no landing.
    // The entries, and with them their flights, live in `ended` until the function returns.
    std::map<QUrl, LandingEntry> ended;
    ended.swap(landings_);
    for (const auto& [url, entry] : ended) {
        emit landingChanged(url);
    }
    if (!ended.empty()) {
        emit landingsChanged();
    }
    if (hadFlights) {
        emit flightsChanged();
    }
}

std::optional<FileMotion> ContentMotion::motionOfIncomingFiles() const {
    const QSizeF zone = dropSize_;
    if (reduceMotion_ || (zone.width() == 0 && zone.height() == 0)) {
        return std::nullopt;
    }
    // The drop point is read, not used up: it holds until its DropOrigin goes. Without one, a 400
    // by 300 zone gives (200, 150).
    const QPointF origin = dropPoint_.value_or(QPointF(zone.width() * 0.5, zone.height() * 0.5));
    return FileMotion::make(origin, clock_.now(), receiptDuration);
}

void ContentMotion::beginReceipt() {
    endFlights();
    setFollowsResults(true);
    receipt_ = motionOfIncomingFiles();
    if (!receipt_) {
        return;
    }
    const QUuid id = receipt_->id;
    receiptFlight_.reset(new Flight(clock_,
                                    {.motion = *receipt_,
                                     .destination = progressIcon,
                                     .size = receiptSize,
                                     .preview = {},
                                     .hasLanded = false,
                                     .onLanding = [this, id](const QImage&) { receiptLanded(id); }},
                                    this));
    receiptFlight_->launch();
    emit receiptChanged();
    emit flightsChanged();
}

void ContentMotion::beginArrival() {
    const std::optional<FileMotion> motion = motionOfIncomingFiles();
    if (!motion) {
        return;
    }
    const QUuid id = motion->id;
    FlightHandle flight(new Flight(clock_,
                                   {.motion = *motion,
                                    .destination = progressIcon,
                                    .size = receiptSize,
                                    .preview = {},
                                    .hasLanded = false,
                                    .onLanding = [this, id](const QImage&) { arrivalLanded(id); }},
                                   this));
    QQmlEngine::setObjectOwnership(flight.get(), QQmlEngine::CppOwnership);
    arrivals_.push_back({id, std::move(flight)});
    emit flightsChanged();
    arrivals_.back().flight->launch();
}

void ContentMotion::arrivalLanded(const QUuid& id) {
    const auto landed = std::find_if(arrivals_.begin(), arrivals_.end(),
                                     [&id](const Arrival& arrival) { return arrival.id == id; });
    if (landed != arrivals_.end()) {
        arrivals_.erase(landed);
        emit flightsChanged();
    }
}

void ContentMotion::endArrivals() {
    if (arrivals_.empty()) {
        return;
    }
    arrivals_.clear();
    emit flightsChanged();
}

QList<const Flight*> ContentMotion::arrivalFlights() const {
    QList<const Flight*> flights;
    for (const Arrival& arrival : arrivals_) {
        flights.append(arrival.flight.get());
    }
    return flights;
}

void ContentMotion::endReceipt() {
    if (!receipt_ && !receiptFlight_) {
        return;
    }
    receipt_.reset();
    receiptFlight_.reset();
    emit receiptChanged();
    emit flightsChanged();
}

void ContentMotion::receiptLanded(const QUuid& id) {
    if (receipt_ && receipt_->id == id) {
        endReceipt();
    }
}

// A departure needs the batch to be finished still while its results are cleared; emptying an
// unfinished batch ends all motion and fades nothing. Otherwise only the last entry of a longer
// list lands: going from 2 to 4 results animates the fourth alone.
void ContentMotion::resultsChanged(const QList<SavedPDF>& next) {
    const Batch* batch = this->batch();
    if (!batch) {
        return;
    }
    const QList<SavedPDF>& old = batch->results();
    if (next.isEmpty()) {
        finishFileMotion();
        if (!old.isEmpty() && batch->phase().isFinished() && !reduceMotion_) {
            setDeparture(Departure{.id = QUuid::createUuid(), .results = old});
        }
        return;
    }
    if (old.size() >= next.size() || reduceMotion_) {
        return;
    }
    const SavedPDF& result = next.last();
    // Asked before operator[] inserts the key. A replaced entry keeps the number of landings but
    // may lose a flight; a new one adds a landing with no flight yet, hence the two signals below.
    const bool replaces = landings_.contains(result.url);
    LandingEntry& entry = landings_[result.url];
    entry.flight.reset();
    entry.record = {.motion = FileMotion::make(progressIcon, landingStart(), landingDuration),
                    .preview = result.preview,
                    .landedImage = {},
                    .hasLanded = false};
    const QUrl url = result.url;
    const QUuid id = entry.record.motion.id;
    // The tile is laid out once the batch has stored the new list; the flight looks for it then.
    entry.wait = clock_.after(0, [this, url, id] { launchLanding(url, id); });
    emit landingChanged(url);
    if (replaces) {
        emit flightsChanged();
    } else {
        emit landingsChanged();
    }
}

// The latest of three times: now, the latest start among the landings, and the receipt's end plus
// a stagger. With a receipt ending at 10.62 and the batch at index 2, the last is 10.62 + 0.04 * 2
// = 10.70; from index 3 on the stagger stays at 0.12. The caller has checked that there is a
// batch. The loop also sees the entry about to be rewritten, so a replaced copy's old start
// counts.
double ContentMotion::landingStart() const {
    const double stagger = static_cast<double>(std::min<std::int64_t>(batch()->index(), staggerLimit));
    double latestStart = distantPast;
    for (const auto& [url, entry] : landings_) {
        latestStart = std::max(latestStart, entry.record.motion.started);
    }
    const double receiptEnd = receipt_ ? receipt_->end() + staggerStep * stagger : distantPast;
    return std::max({receiptEnd, clock_.now(), latestStart});
}

void ContentMotion::launchLanding(const QUrl& url, const QUuid& id) {
    // Slots may report fresh locations or alter the landings during this emit, so the entry is
    // looked up only afterwards. A different id means that the url has a newer landing.
    emit locationsWanted();
    const auto found = landings_.find(url);
    if (found == landings_.end() || found->second.record.motion.id != id) {
        return;
    }
    LandingEntry& entry = found->second;
    entry.wait.reset();
    // The flight shares the preview, so it stays alive after the entry goes; a copy without one
    // yields an empty image.
    const std::shared_ptr<ResultPreview> preview = entry.record.preview;
    entry.flight.reset(
        new Flight(clock_,
                   {.motion = entry.record.motion,
                    .destination = visibleDestination(url, locations_),
                    .size = landingSize,
                    .preview = [preview] { return preview ? preview->image() : QImage(); },
                    .hasLanded = entry.record.hasLanded,
                    .onLanding = [this, url, id](const QImage& image) { landingLanded(url, id, image); }},
                   this));
    QQmlEngine::setObjectOwnership(entry.flight.get(), QQmlEngine::CppOwnership);
    emit flightsChanged();
    entry.flight->launch();
}

void ContentMotion::landingLanded(const QUrl& url, const QUuid& id, const QImage& image) {
    const auto found = landings_.find(url);
    if (found == landings_.end() || found->second.record.motion.id != id || found->second.record.hasLanded) {
        return;
    }
    LandingEntry& entry = found->second;
    entry.record.landedImage = image;
    // Set before the flight is told, so that a landing it might report in reply stops at the check
    // above.
    entry.record.hasLanded = true;
    if (entry.flight) {
        entry.flight->setLanded(true);
    }
    entry.wait = clock_.after(removalDelay, [this, url, id] {
        // Looked up anew by url and id: a copy saved again at this url within the 0.04 s has a
        // newer landing, which must stay.
        const auto landed = landings_.find(url);
        if (landed != landings_.end() && landed->second.record.motion.id == id) {
            landings_.erase(landed);
            emit landingChanged(url);
            emit landingsChanged();
            emit flightsChanged();
        }
    });
    emit landingChanged(url);
}

void ContentMotion::setLocations(ResultLocations locations) {
    locations_ = std::move(locations);
    // Entries still waiting have no flight and read locations_ at launch. If a flight lands in
    // this loop, landingLanded only marks its entry and leaves the erasing for later, so the
    // iteration holds.
    for (auto& [url, entry] : landings_) {
        if (entry.flight) {
            entry.flight->setDestination(visibleDestination(url, locations_));
        }
    }
}

void ContentMotion::collectLocations() {
    if (locator_) {
        setLocations(locator_->locations());
    }
}

std::optional<ContentMotion::Landing> ContentMotion::landing(const QUrl& url) const {
    const auto found = landings_.find(url);
    if (found == landings_.end()) {
        return std::nullopt;
    }
    return found->second.record;
}

// Null both for an unknown url and for a landing still waiting for its launch.
const Flight* ContentMotion::landingFlight(const QUrl& url) const {
    const auto found = landings_.find(url);
    return found == landings_.end() ? nullptr : found->second.flight.get();
}

QList<QObject*> ContentMotion::flights() const {
    QList<QObject*> flights;
    if (receiptFlight_) {
        flights.append(receiptFlight_.get());
    }
    for (const Arrival& arrival : arrivals_) {
        flights.append(arrival.flight.get());
    }
    for (const auto& [url, entry] : landings_) {
        if (entry.flight) {
            flights.append(entry.flight.get());
        }
    }
    return flights;
}

void ContentMotion::setDeparture(std::optional<Departure> departure) {
    if (!departure_ && !departure) {
        return;
    }
    departure_ = std::move(departure);
    fadeEnd_.reset();
    // The fade's start time is set before the signals, since their listeners may read the
    // opacities at once.
    fadeClearedResults();
    emit departureChanged();
    emit fadeChanged();
}

// The column fades out over 0.27 s; the drop zone brightens from 12% over 0.4 s after
// 0.12 s, and when it is fully opaque the departure is over.
void ContentMotion::fadeClearedResults() {
    if (!departure_) {
        return;
    }
    fadeStarted_ = clock_.now();
    const QUuid id = departure_->id;
    // Fires 0.12 + 0.4 = 0.52 s after the start, past the column's 0.27 s. The id keeps this wait
    // from ending a later departure.
    fadeEnd_ = clock_.after(dropFadeDelay + dropFade, [this, id] { departureEnded(id); });
}

void ContentMotion::departureEnded(const QUuid& id) {
    if (departure_ && departure_->id == id) {
        setDeparture(std::nullopt);
    }
}

double ContentMotion::departureOpacity() const {
    if (!departure_) {
        return 1;
    }
    return 1 - fadeProgress(clock_.now() - fadeStarted_, departureFade);
}

double ContentMotion::dropOpacity() const {
    if (!departure_) {
        return 1;
    }
    const double progress = fadeProgress(clock_.now() - fadeStarted_ - dropFadeDelay, dropFade);
    // Maps progress from 0 to 1 onto 0.12 to 1: half way gives 0.12 + 0.88 * 0.5 = 0.56.
    return dropStartOpacity + (1 - dropStartOpacity) * progress;
}

}  // namespace quillmote
