/*
 * Speaks batch problems through Qt's accessibility layer. A private child object stands in for the
 * message: announce() puts the text in its object name and posts an alert about it, and the
 * factory installed here gives that object an interface which returns the name as accessible text.
 * Problems come in through phaseWillChange, while other texts can be passed to announce()
 * directly.
 */
#include "window/ProblemAnnouncer.h"

#include "texts/BatchStatusTexts.h"
#include "texts/ProblemTexts.h"

#include <QAccessible>
#include <QAccessibleObject>

#include <mutex>

namespace quillmote {

namespace {

// Marks the one kind of plain object that speaks announcements.
constexpr auto speakerTag = "quillmoteAnnouncementSpeaker";

// Gives the speaker an accessible face: an alert whose name is the announcement.
class SpeakerAccessible : public QAccessibleObject {
public:
    explicit SpeakerAccessible(QObject* speaker) : QAccessibleObject(speaker) {}

    // The speaker stands alone, with neither parent nor children in the accessible tree.
    QAccessibleInterface* parent() const override { return nullptr; }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? object()->objectName() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::AlertMessage; }
    QAccessible::State state() const override { return {}; }
};

QAccessibleInterface* speakerFactory(const QString& className, QObject* object) {
    // The class name alone would match other plain objects, so the tag decides. A null result
    // leaves the object to the remaining factories.
    const bool isSpeaker = className == QLatin1String("QObject") && object->property(speakerTag).toBool();
    return isSpeaker ? new SpeakerAccessible(object) : nullptr;
}

}  // namespace

ProblemAnnouncer::ProblemAnnouncer(QObject* parent)
    : BatchBinding(parent),
      speaker_(new QObject(this)),
      post_([](QAccessibleEvent& event) { QAccessible::updateAccessibility(&event); }) {
    // The factory serves the whole process, so further announcers must not install it again.
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(speakerFactory); });
    speaker_->setProperty(speakerTag, true);
}

void ProblemAnnouncer::follow(Batch& batch) {
    connect(&batch, &Batch::phaseWillChange, this, &ProblemAnnouncer::phaseWillChange);
}

void ProblemAnnouncer::phaseWillChange(const Phase& newPhase) {
    if (const Problem* problem = newPhase.problem()) {
        announce(
            texts::problemAnnouncement(*problem, texts::currentFileName(batch()->files(), batch()->index())));
    }
}

void ProblemAnnouncer::announce(const QString& text) {
    // The name must be set before the event goes out, because a listener answers the alert by
    // reading it.
    speaker_->setObjectName(text);
    // The event lives on the stack, so a replacement for post_ must not keep a reference to it
    // after returning.
    QAccessibleEvent event(speaker_, QAccessible::Alert);
    post_(event);
}

}  // namespace quillmote
