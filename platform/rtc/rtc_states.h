/*
 * Defines the signalling, connection, ICE connection and ICE gathering states as separate scoped
 * enums, so one kind cannot be passed for another and the argument's type alone picks the toString
 * overload.
 */
#pragma once

#include <QString>

#include "platform/platform_export.h"

namespace velmarine::rtc {

// In each enum the first enumerator is zero, so a value-initialised state is Stable or New.
enum class SignalingState { Stable, HaveLocalOffer, HaveRemoteOffer, HaveLocalPranswer, HaveRemotePranswer, Closed };
enum class PeerConnectionState { New, Connecting, Connected, Disconnected, Failed, Closed };
enum class IceConnectionState { New, Checking, Connected, Completed, Failed, Disconnected, Closed };
enum class IceGatheringState { New, Gathering, Complete };

// The browser's names ("have-local-offer", "connected", ...), for logs and maps.
VELMARINE_PLATFORM_EXPORT QString toString(SignalingState state);
VELMARINE_PLATFORM_EXPORT QString toString(PeerConnectionState state);
VELMARINE_PLATFORM_EXPORT QString toString(IceConnectionState state);
VELMARINE_PLATFORM_EXPORT QString toString(IceGatheringState state);

}  // namespace velmarine::rtc
