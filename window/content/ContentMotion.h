#pragma once

// The motion of the main area: the receipt of a new batch's files, flying from where they
// were dropped to the progress row's icon; each finished copy flying from there onto its
// tile; and the cleared results of a finished batch fading out while the drop zone fades
// back in. It decides what moves and when, on its MotionClock; the views only draw it. With
// reduce motion on nothing moves, and turning it on ends every motion at once.

#include "batch/Batch.h"
#include "motion/Flight.h"
#include "motion/MotionClock.h"
#include "motion/ResultDeparture.h"
#include "motion/ResultLanding.h"
#include "motion/ResultLocations.h"
#include "window/content/ContentModel.h"
#include "window/content/ResultLocator.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <map>
#include <memory>
#include <optional>

namespace quillmote {

class ContentMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmote::ContentModel* content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(quillmote::ResultLocator* locator MEMBER locator_ NOTIFY locatorChanged)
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

    ContentModel* content() const { return content_; }
    void setContent(ContentModel* content);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduce);

    // Ends every flight and fade at once.
    Q_INVOKABLE void finishFileMotion();
    // A new batch began: its files fly from the drop point, or the drop zone's centre.
    void beginReceipt();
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
    QList<QObject*> flights() const;
    const std::optional<Departure>& departure() const { return departure_; }
    bool departing() const { return departure_.has_value(); }
    double departureOpacity() const;
    double dropOpacity() const;

signals:
    void contentChanged();
    void locatorChanged();
    void reduceMotionChanged();
    void receiptChanged();
    void flightsChanged();
    void landingsChanged();
    // The entry for this copy was made, landed or went.
    void landingChanged(const QUrl& url);
    void departureChanged();
    void fadeChanged();
    // A flight is about to look for its tile: the views bring the list's layout up to date
    // and report it through collectLocations().
    void locationsWanted();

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

    void endReceipt();
    void receiptLanded(const QUuid& id);
    void launchLanding(const QUrl& url, const QUuid& id);
    void landingLanded(const QUrl& url, const QUuid& id, const QImage& image);
    double landingStart() const;
    void fadeClearedResults();
    void departureEnded(const QUuid& id);
    void setDeparture(std::optional<Departure> departure);
    Batch* batch() const;

    MotionClock& clock_;
    QPointer<ContentModel> content_;
    QPointer<ResultLocator> locator_;
    bool reduceMotion_ = false;
    std::optional<FileMotion> receipt_;
    FlightHandle receiptFlight_;
    std::map<QUrl, LandingEntry> landings_;
    ResultLocations locations_;
    std::optional<Departure> departure_;
    double fadeStarted_ = 0;
    std::unique_ptr<MotionClock::Wait> fadeEnd_;
};

}  // namespace quillmote
