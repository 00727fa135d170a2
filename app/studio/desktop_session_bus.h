#pragma once

#include <QDBusConnection>

namespace velmarine::studio {

// The desktop session's bus, or a connection that is not connected when the
// session has none. Without a known address libdbus may "autolaunch" a bus
// daemon of its own that outlives the app; a desktop session always provides
// one of the two.
QDBusConnection desktopSessionBus();

}  // namespace velmarine::studio
