/*
 * Turns the phases a batch reaches into spoken announcements through one hidden helper object.
 * Each phase the motion reports either yields a text, for a problem or for an end with results, or
 * hides the alert. The helper carries the whole state: its object name is the text and a dynamic
 * property says whether it shows. The accessible interface reads both back on request, so they
 * must be set before the matching event is sent.
 */
#include "window/status/ProblemAnnouncer.h"

#include "texts/BatchStatusTexts.h"
#include "texts/ProblemTexts.h"
#include "texts/SkippedFileTexts.h"

#include <QAccessible>
#include <QAccessibleObject>

#include <mutex>

namespace quillmote {

namespace {

// Marks the one kind of plain object that speaks announcements.
constexpr auto speakerTag = "quillmoteAnnouncementSpeaker";
// Whether the speaker's alert is showing; it starts hidden.
constexpr auto showingProperty = "quillmoteAnnouncementShowing";

// Gives the speaker an accessible face: an alert whose name is the announcement.
class SpeakerAccessible : public QAccessibleObject {
public:
    explicit SpeakerAccessible(QObject* speaker) : QAccessibleObject(speaker) {}

    QAccessibleInterface* parent() const override { return nullptr; }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? object()->objectName() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::AlertMessage; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !object()->property(showingProperty).toBool();
        return state;
    }
};

QAccessibleInterface* speakerFactory(const QString& className, QObject* object) {
    // Qt tries a factory with the class names up an object's inheritance chain, so other objects
    // can arrive here as "QObject" too. The tag singles out the speaker, and null leaves the rest
    // to Qt's own lookup.
    const bool isSpeaker = className == QLatin1String("QObject") && object->property(speakerTag).toBool();
    return isSpeaker ? new SpeakerAccessible(object) : nullptr;
}

}  // namespace

ProblemAnnouncer::ProblemAnnouncer(QObject* parent) : QObject(parent), speaker_(new QObject(this)) {
    static std::once_flag once;
    // Accessibility factories are registered for the whole process, so one installation serves
    // every announcer.
    std::call_once(once, [] { QAccessible::installFactory(speakerFactory); });
    speaker_->setProperty(speakerTag, true);
    speaker_->setProperty(showingProperty, false);
}

void ProblemAnnouncer::followMotion(ContentMotion& motion) {
    connect(&motion, &ContentMotion::phaseFollowed, this, &ProblemAnnouncer::phaseFollowed);
}

void ProblemAnnouncer::setMotion(ContentMotion* motion) {
    if (!motion_.set(motion)) {
        return;
    }
    emit motionChanged();
}

void ProblemAnnouncer::phaseFollowed(const Phase& newPhase) {
    // Relies on the motion being set and having a batch whenever its signal arrives.
    const Batch& batch = *motion()->batch();
    if (const Problem* problem = newPhase.problem()) {
        announce(texts::problemAnnouncement(*problem, texts::currentFileName(batch.files(), batch.index()),
                                            texts::filesAfter(batch.index(), batch.files().size())));
    } else if (newPhase.isFinished() && (batch.resultCount() > 0 || batch.skippedCount() > 0)) {
        announce(batchEnd(batch.resultCount(), batch.skippedCount()));
    } else {
        setShowing(false);
    }
}

QString ProblemAnnouncer::copiesReady(int count) {
    // English has no plural form for one in Qt's source texts, so one PDF has a text of its own.
    return count == 1 ? tr("1 PDF ready") : tr("%n PDFs ready", nullptr, count);
}

QString ProblemAnnouncer::batchEnd(int copies, int skipped) {
    if (skipped == 0) {
        return copiesReady(copies);
    }
    const QString heading = texts::skippedHeading(skipped);
    // With 2 copies and 1 skipped file this gives "2 PDFs ready. " and then the heading; with 0
    // copies and 3 skipped, the heading alone.
    return copies == 0 ? heading : copiesReady(copies) + QStringLiteral(". ") + heading;
}

void ProblemAnnouncer::announce(const QString& text) {
    // Without hiding first, the setShowing(true) below would return early on an alert already
    // showing and send no event. The name changes while the alert is hidden, so it already holds
    // the new text when it shows.
    setShowing(false);
    speaker_->setObjectName(text);
    QAccessibleEvent renamed(speaker_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    setShowing(true);
}

void ProblemAnnouncer::setShowing(bool showing) {
    if (speaker_->property(showingProperty).toBool() == showing) {
        return;
    }
    // The property changes before the event goes out, because state() reads it when a client asks.
    speaker_->setProperty(showingProperty, showing);
    // The AT-SPI bridge forwards these as changes of the state "showing".
    QAccessibleEvent event(speaker_, showing ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&event);
}

}  // namespace quillmote
