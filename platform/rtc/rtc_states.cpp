/*
 * Turns the four connection state enums into the browser's lower-case names, one overload for each
 * enum. The overloads share no state and call nothing of each other, so they can be used from any
 * thread. Each switch has no default, which lets a compiler that checks switches point out an
 * enumerator added without a case.
 */
#include "platform/rtc/rtc_states.h"

namespace velmarine::rtc {

QString toString(SignalingState state)
{
    switch (state) {
    case SignalingState::Stable:
        return QStringLiteral("stable");
    case SignalingState::HaveLocalOffer:
        return QStringLiteral("have-local-offer");
    case SignalingState::HaveRemoteOffer:
        return QStringLiteral("have-remote-offer");
    case SignalingState::HaveLocalPranswer:
        return QStringLiteral("have-local-pranswer");
    case SignalingState::HaveRemotePranswer:
        return QStringLiteral("have-remote-pranswer");
    case SignalingState::Closed:
        return QStringLiteral("closed");
    }
    // Reached only by a number that matches no enumerator, such as a cast from 42. Without this
    // return, control would run off the end of a function that must return a value, which is
    // undefined behaviour.
    return QStringLiteral("unexpected SignalingState");
}

QString toString(PeerConnectionState state)
{
    switch (state) {
    case PeerConnectionState::New:
        return QStringLiteral("new");
    case PeerConnectionState::Connecting:
        return QStringLiteral("connecting");
    case PeerConnectionState::Connected:
        return QStringLiteral("connected");
    case PeerConnectionState::Disconnected:
        return QStringLiteral("disconnected");
    case PeerConnectionState::Failed:
        return QStringLiteral("failed");
    case PeerConnectionState::Closed:
        return QStringLiteral("closed");
    }
    return QStringLiteral("unexpected PeerConnectionState");
}

// Several words, such as "connected" and "failed", are also returned for PeerConnectionState, so a
// log line needs to say which state it prints.
QString toString(IceConnectionState state)
{
    switch (state) {
    case IceConnectionState::New:
        return QStringLiteral("new");
    case IceConnectionState::Checking:
        return QStringLiteral("checking");
    case IceConnectionState::Connected:
        return QStringLiteral("connected");
    case IceConnectionState::Completed:
        return QStringLiteral("completed");
    case IceConnectionState::Failed:
        return QStringLiteral("failed");
    case IceConnectionState::Disconnected:
        return QStringLiteral("disconnected");
    case IceConnectionState::Closed:
        return QStringLiteral("closed");
    }
    return QStringLiteral("unexpected IceConnectionState");
}

QString toString(IceGatheringState state)
{
    switch (state) {
    case IceGatheringState::New:
        return QStringLiteral("new");
    case IceGatheringState::Gathering:
        return QStringLiteral("gathering");
    case IceGatheringState::Complete:
        // Gathering ends in "complete", while the ICE connection state above is "completed"; code
        // that compares these strings must keep the two apart.
        return QStringLiteral("complete");
    }
    return QStringLiteral("unexpected IceGatheringState");
}

}  // namespace velmarine::rtc
