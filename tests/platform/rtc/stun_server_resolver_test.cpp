// Runs in a private network namespace: no name server answers there, as on an
// offline machine, and a lookup fails at once instead of asking the real one.
#include <gtest/gtest.h>

#include "platform/rtc/stun_server_resolver.h"

namespace velmarine::rtc {
namespace {

using namespace std::chrono_literals;

TEST(StunServerResolver, PicksTheFirstServerThatResolves)
{
    const struct
    {
        QStringList servers;
        QString expected;
    } cases[] = {
        {{}, {}},
        {{"stun://stun.unresolvable.invalid:3478"}, {}},
        {{"stun://stun.unresolvable.invalid:3478", "stun://other.unresolvable.invalid:19302"}, {}},
        // An address is used as given, without a lookup.
        {{"stun://10.77.0.9:3478"}, "stun://10.77.0.9:3478"},
        {{"stun://stun.unresolvable.invalid:3478", "stun://10.77.0.9:5349"}, "stun://10.77.0.9:5349"},
        {{"stun://[fd00::9]:3478"}, "stun://[fd00::9]:3478"},
        // A name from the hosts file resolves without a name server; the port defaults to 3478.
        {{"stun://stun.unresolvable.invalid", "stun://localhost:19302"}, "stun://127.0.0.1:19302"},
        {{"stun://localhost"}, "stun://127.0.0.1:3478"},
        {{"stun://localhost:1", "stun://10.77.0.9:3478"}, "stun://127.0.0.1:1"},
        {{"not a server", "stun://"}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StunServerResolver::firstResolved(c.servers, 5s), c.expected) << c.servers.join(", ").toStdString();
    // Asked again, the remembered answers come without waiting.
    EXPECT_EQ(StunServerResolver::firstResolved({"stun://stun.unresolvable.invalid", "stun://localhost"}, 0ms),
              "stun://127.0.0.1:3478");
}

}  // namespace
}  // namespace velmarine::rtc
