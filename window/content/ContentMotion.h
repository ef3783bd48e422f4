#pragma once

// The motion of the main area: the receipt of a new batch's files, flying from where they
// were dropped to the progress row's icon, as files that join the batch at work fly too; each
// finished copy flying from there onto its tile; and the cleared results of a finished batch
// fading out while the drop zone fades back in, or while a new batch of dropped files begins. It follows the
// batch itself and decides what moves and when, on its MotionClock; the window's models and views read it and
// only draw it. With reduce motion on nothing moves, and turning it on ends every motion at once.

#include "batch/Batch.h"
#include "motion/Flight.h"
#include "motion/MotionClock.h"
#include "motion/ResultDeparture.h"
#include "motion/ResultLanding.h"
#include "motion/ResultLocations.h"
#include "window/binding/BatchBinding.h"
#include "window/content/ResultLocator.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QUrl>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quillmote {

class ContentMotion : public quillmote::BatchBinding {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmote::ResultLocator* locator MEMBER locator_ NOTIFY locatorChanged)
    Q_PROPERTY(QSizeF dropSize READ dropSize WRITE setDropSize NOTIFY dropSizeChanged)
    Q_PROPERTY(bool followsResults READ followsResults WRITE setFollowsResults NOTIFY followsResultsChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool receiptInFlight READ receiptInFlight NOTIFY receiptChanged)
    Q_PROPERTY(QList<QObject*> flights READ flights NOTIFY flightsChanged)
    Q_PROPERTY(bool hasLandings READ hasLandings NOTIFY landingsChanged)
    Q_PROPERTY(bool departing READ departing NOTIFY departureChanged)
    Q_PROPERTY(double departureOpacity READ departureOpacity NOTIFY fadeChanged)
    Q_PROPERTY(double dropOpacity READ dropOpacity NOTIFY fadeChanged)

public:
    using Landing = ResultLanding<std::shared_ptr<ResultPreview>>;
    using Departure = ResultDeparture<SavedPDF>;

    static constexpr double receiptDuration = 0.62;
    static constexpr double landingDuration = 0.66;
    static constexpr double staggerStep = 0.04;
    static constexpr int staggerLimit = 3;
    static constexpr double removalDelay = 0.04;
    static constexpr double departureFade = 0.27;
    static constexpr double dropFadeDelay = 0.12;
    static constexpr double dropFade = 0.4;
    static constexpr double dropStartOpacity = 0.12;
    static constexpr double receiptSize = 32;
    static constexpr double landingSize = 56;
    // The centre of the progress row's 32-point icon at the top-left of the status area.
    static constexpr QPointF progressIcon{16, 16};

    // On the process's standard clock, as the window makes it.
    explicit ContentMotion(QObject* parent = nullptr);
    ContentMotion(MotionClock& clock, QObject* parent = nullptr);
    ~ContentMotion() override;

    // The laid-out size of the drop zone, which chosen files fly from the centre of.
    QSizeF dropSize() const { return dropSize_; }
    void setDropSize(QSizeF size);
    // Whether the results list keeps the newest copy in view: the list turns it off while
    // the user looks elsewhere, and a new batch turns it on again.
    bool followsResults() const { return followsResults_; }
    void setFollowsResults(bool follows);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduce);

    // Ends every flight and fade at once.
    Q_INVOKABLE void finishFileMotion();
    // Files dropped at `point` (drop zone coordinates) are about to start a batch: while the
    // returned value lives, the receipt of a batch that begins flies from there. Without
    // one, it flies from the drop zone's centre.
    class DropOrigin;
    [[nodiscard]] DropOrigin receiveDropAt(QPointF point);
    // A new batch began: its files fly from the drop point, or the drop zone's centre. The
    // results it cleared, if any, go on fading out.
    void beginReceipt();
    // Files joined the batch at work: they fly the same way, leaving the progress row's icon
    // on show, as the file in work is still there.
    void beginArrival();
    // The batch's results are about to become `next`; the batch still holds the old ones.
    void resultsChanged(const QList<SavedPDF>& next);
    // Where the list and its tiles are now; flights whose tile went out of view land.
    void setLocations(ResultLocations locations);
    // Asks the locator, when there is one.
    Q_INVOKABLE void collectLocations();
    // A display frame of the fade: its opacities are read again, at the clock's time.
    Q_INVOKABLE void showFadeFrame() { emit fadeChanged(); }

    const std::optional<FileMotion>& receipt() const { return receipt_; }
    bool receiptInFlight() const { return receipt_.has_value(); }
    std::optional<Landing> landing(const QUrl& url) const;
    bool hasLandings() const { return !landings_.empty(); }
    // The flight of the copy at `url`, once it is launched.
    const Flight* landingFlight(const QUrl& url) const;
    const Flight* receiptFlight() const { return receiptFlight_.get(); }
    // The flights of files that joined the batch at work, oldest first.
    QList<const Flight*> arrivalFlights() const;
    QList<QObject*> flights() const;
    const std::optional<Departure>& departure() const { return departure_; }
    bool departing() const { return departure_.has_value(); }
    double departureOpacity() const;
    double dropOpacity() const;

signals:
    void locatorChanged();
    void dropSizeChanged();
    void followsResultsChanged();
    void reduceMotionChanged();
    void receiptChanged();
    void flightsChanged();
    void landingsChanged();
    // The entry for this copy was made, landed or went.
    void landingChanged(const QUrl& url);
    void departureChanged();
    void fadeChanged();
    // The batch's phase is about to become `next` and the motion has followed it: a problem
    // or the way back to idle has ended the receipt, a new batch has begun it. Inside the
    // batch's assignment, which still holds the previous phase (files and index are final).
    // What must come after the receipt's end, as the spoken announcement of a problem, hangs
    // on this, whatever order the followers of the batch were connected in.
    void phaseFollowed(const quillmote::Phase& next);
    // A flight is about to look for its tile: the views bring the list's layout up to date
    // and report it through collectLocations().
    void locationsWanted();

protected:
    void follow(Batch& batch) override;
    void batchSwitched() override;

private:
    // Flights leave the overlay at once but are deleted only once QML has let go of them.
    struct Retire {
        void operator()(Flight* flight) const;
    };
    using FlightHandle = std::unique_ptr<Flight, Retire>;

    struct LandingEntry {
        Landing record;
        FlightHandle flight;
        std::unique_ptr<MotionClock::Wait> wait;  // the launch, then the removal after landing
    };

    struct Arrival {
        QUuid id;
        FlightHandle flight;
    };

    void phaseWillChange(const Phase& next);
    void endFlights();
    void endReceipt();
    void receiptLanded(const QUuid& id);
    // A flight from where files came in, or the drop zone's centre, to the progress row's
    // icon; none where nothing moves or the zone was never laid out.
    std::optional<FileMotion> motionOfIncomingFiles() const;
    void endArrivals();
    void arrivalLanded(const QUuid& id);
    void launchLanding(const QUrl& url, const QUuid& id);
    void landingLanded(const QUrl& url, const QUuid& id, const QImage& image);
    double landingStart() const;
    void fadeClearedResults();
    void departureEnded(const QUuid& id);
    void setDeparture(std::optional<Departure> departure);

    MotionClock& clock_;
    QPointer<ResultLocator> locator_;
    QSizeF dropSize_;
    std::optional<QPointF> dropPoint_;
    bool followsResults_ = true;
    bool reduceMotion_ = false;
    std::optional<FileMotion> receipt_;
    FlightHandle receiptFlight_;
    std::vector<Arrival> arrivals_;
    std::map<QUrl, LandingEntry> landings_;
    ResultLocations locations_;
    std::optional<Departure> departure_;
    double fadeStarted_ = 0;
    std::unique_ptr<MotionClock::Wait> fadeEnd_;
};

// Holds a drop's point for the receipt while the files start their batch, which may begin
// none (a save failure); the next batch's files fly from the zone's centre again.
class ContentMotion::DropOrigin {
public:
    DropOrigin() = default;
    DropOrigin(const DropOrigin&) = delete;
    DropOrigin& operator=(const DropOrigin&) = delete;
    ~DropOrigin();

private:
    friend class ContentMotion;
    explicit DropOrigin(ContentMotion& motion) : motion_(&motion) {}

    QPointer<ContentMotion> motion_;
};

}  // namespace quillmote
