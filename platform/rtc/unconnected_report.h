#pragma once

#include <QString>

#include <optional>

#include "platform/platform_export.h"
#include "platform/rtc/rtc_states.h"
#include "platform/rtc/session_description.h"

namespace velmarine::rtc {

// What the engine knows about a connection that has not connected: the one
// line it logs after a while, so that a silent failure says why.
struct VELMARINE_PLATFORM_EXPORT UnconnectedReport
{
    int afterSeconds = 0;
    std::optional<SessionDescription> local;
    std::optional<SessionDescription> remote;
    SignalingState signaling = SignalingState::Stable;
    PeerConnectionState connection = PeerConnectionState::New;
    IceConnectionState ice = IceConnectionState::New;
    IceGatheringState gathering = IceGatheringState::New;
    int candidatesGathered = 0;
    int candidatesReceived = 0;

    // "not connected after 10 s: signalling stable; local offer audio sendrecv,
    // video sendrecv; remote answer audio sendrecv, video rejected; ICE
    // checking, gathering complete; candidates gathered 4, received 0"
    QString line() const;
};

}  // namespace velmarine::rtc
