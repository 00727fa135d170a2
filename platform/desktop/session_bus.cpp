/*
 * Decides from the environment whether a session bus exists before connecting to it.
 */
#include "platform/desktop/session_bus.h"

#include <QFileInfo>

namespace velmarine::desktop {

QDBusConnection sessionBusIfAny()
{
    const QString runtimeBus = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus");
    const bool sessionBusKnown = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")
        || (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") && QFileInfo::exists(runtimeBus));
    // This name has no connection behind it, so isConnected() is false and callers take their path
    // without a bus.
    if (!sessionBusKnown)
        return QDBusConnection(QStringLiteral("velmarine-no-session-bus"));
    return QDBusConnection::sessionBus();
}

}  // namespace velmarine::desktop
