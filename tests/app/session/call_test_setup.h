#pragma once

#include <QSet>
#include <QString>

#include <memory>

#include "app/session/call/room_call.h"
#include "tests/app/session/relaxed_edge_args.h"
#include "tests/platform/rtc/rtc_test_support.h"

namespace velmarine::testing {

// A call's parameters with a synthetic camera and tone (a tone per slot) and
// callbacks that ignore everything; callers replace the ones they watch.
inline session::RoomCall::Params syntheticCallParams(const QString &room, int slot)
{
    session::RoomCall::Params params;
    params.onOnline = [](bool) {};
    params.ignoredSenders = std::make_shared<QSet<QString>>();
    params.cameraOn = true;
    params.roomCode = room;
    params.ownSlot = slot;
    params.participant = session::Participant{QStringLiteral("Member %1").arg(slot), QString(), QString()};
    params.localStream = rtc::testing::openSyntheticStream(440.0 + 100 * slot);
    params.onRemoteStream = [](const QString &, int, std::shared_ptr<rtc::MediaStream>) {};
    params.onPeersChanged = [] {};
    params.onParticipant = [](int, const session::Participant &, const QString &) {};
    return params;
}

}  // namespace velmarine::testing
