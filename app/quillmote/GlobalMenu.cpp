/*
 * Asks the session bus once, at construction, whether the registrar's name is taken; a later
 * change goes unnoticed.
 */
#include "GlobalMenu.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace quillmote {

namespace {

bool registrarRunning() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // Null without a bus connection, which counts as no registrar.
    const QDBusConnectionInterface* daemon = bus.interface();
    return daemon && daemon->isServiceRegistered(QStringLiteral("com.canonical.AppMenu.Registrar")).value();
}

}  // namespace

GlobalMenu::GlobalMenu(QObject* parent) : QObject(parent), available_(registrarRunning()) {}

}  // namespace quillmote
