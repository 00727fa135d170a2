#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace velmarine::rtc {

// Picks the STUN server a connection asks, resolved to an address. The ICE
// agent resolves a server's name itself and, when that fails (no DNS, an
// offline machine, a private network), never reports its gathering complete,
// so every description would wait out the whole gathering limit. Names are
// looked up once per process on a thread of their own and remembered: a
// found address for ten minutes, a failure for thirty seconds.
class StunServerResolver
{
public:
    // "stun://address:port" for the first of the servers ("stun://host:port")
    // whose host resolves, an address given as such unchanged; empty when none
    // resolves. A lookup still running after `wait` leaves its server as
    // given, for the agent to resolve as before.
    static QString firstResolved(const QStringList &servers, std::chrono::milliseconds wait);
};

}  // namespace velmarine::rtc
