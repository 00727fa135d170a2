#pragma once

#include <QDBusConnection>

namespace velmarine::desktop {

// The desktop session's bus, or a connection that is never connected when the
// environment names no session bus. Without an address libdbus may "autolaunch"
// a bus daemon of its own that outlives the app; a desktop session always
// provides one of the two.
QDBusConnection sessionBusIfAny();

}  // namespace velmarine::desktop
