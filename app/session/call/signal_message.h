#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

#include "app/session/call/participant.h"
#include "platform/rtc/session_description.h"

namespace velmarine::session {

enum class SignalType { peerJoin, peerLeave, webrtcOffer, webrtcAnswer, webrtcIce, cameraState, other };

// One message relayed through a room. Anyone who knows the room code can post,
// so fromJson() checks every field it keeps.
struct SignalMessage
{
    // Server stamps are ms since the epoch; 2^53 keeps every value exact in a double.
    static constexpr qint64 kMaxTs = qint64(1) << 53;
    static constexpr int kMaxSlot = 3;
    static constexpr int kMaxMLineIndex = 65535;

    QString type;
    std::optional<QString> id;
    QString senderId;
    std::optional<qint64> ts;  // stamped by the edge service, never sent
    std::optional<QString> targetId;
    std::optional<int> slotIndex;
    std::optional<Participant> participant;
    std::optional<bool> cameraOn;
    std::optional<rtc::SessionDescription> sdp;
    // A missing "candidate" text reads as empty, which the engine ignores.
    std::optional<rtc::IceCandidate> candidate;

    static SignalMessage ofType(SignalType type);

    SignalType kind() const;
    static QString typeName(SignalType type);

    // Nothing when "type" or "senderId" is not a non-empty string, or when "ts",
    // "slotIndex" or a candidate's "sdpMLineIndex" is not a whole number in range.
    // A "participant" that is not an object of strings, a "cameraOn" that is not a
    // bool and an "sdp" without string "type" and "sdp" are left out; a "targetId"
    // that is not a string is kept as "", which is no one's id.
    static std::optional<SignalMessage> fromJson(const QJsonObject &object);
    // "ts" as the poll cursor reads it: 0 when missing, nothing when it is not a
    // whole number in range.
    static std::optional<qint64> readTs(const QJsonObject &object);

    // The keys of its type in their fixed order, then "id" and "senderId".
    QByteArray toJson() const;
};

}  // namespace velmarine::session
