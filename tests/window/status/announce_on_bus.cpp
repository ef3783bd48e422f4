// Announces what a real batch of the files named on the command line comes to (the problem
// it stops at, or the copies it ends with) from a process on the accessibility bus, for
// announcement_on_bus.py, which listens there as a screen reader would. It runs until that
// script ends it.
//
//   announce_on_bus NAME...

#include "tests/support/StatusBatch.h"
#include "window/content/ContentMotion.h"
#include "window/status/ProblemAnnouncer.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QTimer>

using namespace quillmote;

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList names = app.arguments().mid(1);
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
            b.batch->start(b.sources(names), BatchSettings::of(Quality::balanced));
        }
    });
    untilOnTheBus.start(20);
    return app.exec();
}
