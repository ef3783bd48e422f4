// Announces the problem of a real batch from a process on the accessibility bus, for
// announcement_on_bus.py, which listens there as a screen reader would. It runs until that
// script ends it.

#include "tests/support/StatusBatch.h"
#include "window/content/ContentMotion.h"
#include "window/status/ProblemAnnouncer.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QTimer>

using namespace quillmote;

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    StatusBatch b;
    ContentMotion motion;
    motion.setBatch(b.batch.get());
    ProblemAnnouncer announcer;
    announcer.setMotion(&motion);

    // The bridge forwards events once it is on the bus and has asked who listens.
    QTimer untilOnTheBus;
    QObject::connect(&untilOnTheBus, &QTimer::timeout, &app, [&] {
        if (QAccessible::isActive()) {
            untilOnTheBus.stop();
            b.batch->start(b.sources({QStringLiteral("locked.pdf")}), BatchSettings::of(Quality::balanced));
        }
    });
    untilOnTheBus.start(20);
    return app.exec();
}
