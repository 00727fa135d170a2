#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <memory>

#include "app/session/call/participant.h"
#include "app/session/call/signal_message.h"

namespace velmarine::rtc {
class MediaStream;
}

namespace velmarine::session {

// What the peer links use of their room call: its identity and state, its
// sending, and its reports to the session. RoomCall implements it.
class PeerLinkContext
{
public:
    virtual ~PeerLinkContext() = default;

    virtual QString ownPeerId() const = 0;
    virtual int ownSlot() const = 0;
    virtual Participant participant() const = 0;
    virtual bool cameraOn() const = 0;
    virtual bool isStopped() const = 0;
    // For new peer connections only; the list may change while links exist.
    virtual QList<QJsonObject> iceServers() const = 0;
    // The stream whose tracks every link sends; none in tests without media.
    virtual std::shared_ptr<rtc::MediaStream> localStream() const = 0;
    // The call's clock, ms since the epoch (link ages, the own last offer).
    virtual qint64 nowMs() const = 0;

    // Stamps "id" and "senderId" and posts; never fails.
    virtual QCoro::Task<> sendSignal(SignalMessage message) = 0;
    // A remote stream arrived on the link of that peer.
    virtual void remoteStreamArrived(const QString &peerId, int slot, std::shared_ptr<rtc::MediaStream> stream) = 0;
    // Links were added or dropped, or a link's state or tracks changed.
    virtual void peersChanged() = 0;
};

}  // namespace velmarine::session
