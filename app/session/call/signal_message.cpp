/*
 * Translates room signals between JSON objects and SignalMessage, whose type stays a string that
 * kind() maps to an enum through one table. Reading refuses a message whose type, sender, time,
 * slot or candidate index is unusable, but merely leaves out a malformed card, description or
 * camera flag. Writing picks the fields and their order by kind, so a field that does not belong
 * to the kind is not sent even when set. RoomCall's poll calls readTs before fromJson, so its
 * cursor can move past a message that is then refused.
 */
#include "app/session/call/signal_message.h"

#include <QJsonValue>

#include <array>
#include <utility>

#include "platform/net/json_numbers.h"
#include "platform/net/json_object_writer.h"

namespace velmarine::session {

namespace {

// Read in both directions, by kind() and typeName(). SignalType::other has no row, so it stands
// for whatever text is not listed.
constexpr std::array<std::pair<SignalType, const char *>, 6> kTypeNames{{
    {SignalType::peerJoin, "PEER_JOIN"},
    {SignalType::peerLeave, "PEER_LEAVE"},
    {SignalType::webrtcOffer, "WEBRTC_OFFER"},
    {SignalType::webrtcAnswer, "WEBRTC_ANSWER"},
    {SignalType::webrtcIce, "WEBRTC_ICE"},
    {SignalType::cameraState, "CAMERA_STATE"},
}};

QLatin1String key(const char *name)
{
    return QLatin1String(name);
}

std::optional<QString> nonEmptyString(const QJsonValue &value)
{
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

std::optional<rtc::SessionDescription> readDescription(const QJsonValue &value)
{
    // toObject() gives an empty object for a non-object, so these lookups can run before the
    // check. Empty strings pass: only the value types are tested.
    const QJsonObject object = value.toObject();
    const QJsonValue type = object.value(key("type"));
    const QJsonValue sdp = object.value(key("sdp"));
    if (!value.isObject() || !type.isString() || !sdp.isString())
        return std::nullopt;
    return rtc::SessionDescription{type.toString(), sdp.toString()};
}

// False when the candidate carries an "sdpMLineIndex" that is not a whole number in range.
bool readCandidate(const QJsonObject &object, std::optional<rtc::IceCandidate> &out)
{
    rtc::IceCandidate candidate;
    if (const QJsonValue text = object.value(key("candidate")); text.isString())
        candidate.candidate = text.toString();
    if (const QJsonValue mid = object.value(key("sdpMid")); mid.isString())
        candidate.sdpMid = mid.toString();
    const QJsonValue index = object.value(key("sdpMLineIndex"));
    // An explicit null counts as absent, which matches what writeCandidate sends for an unset
    // index. The range is checked before the cast to int.
    if (!index.isUndefined() && !index.isNull()) {
        const auto checked = net::integralInRange(index, 0, SignalMessage::kMaxMLineIndex);
        if (!checked)
            return false;
        candidate.sdpMLineIndex = static_cast<int>(*checked);
    }
    out = candidate;
    return true;
}

QByteArray writeDescription(const rtc::SessionDescription &description)
{
    return net::JsonObjectWriter().add(key("type"), description.type).add(key("sdp"), description.sdp).finish();
}

QByteArray writeCandidate(const rtc::IceCandidate &candidate)
{
    // An unset optional is written as null, so both keys are present in every candidate.
    const auto orNull = [](const auto &value) { return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null); };
    return net::JsonObjectWriter()
        .add(key("candidate"), candidate.candidate)
        .add(key("sdpMid"), orNull(candidate.sdpMid))
        .add(key("sdpMLineIndex"), orNull(candidate.sdpMLineIndex))
        .finish();
}

}  // namespace

SignalMessage SignalMessage::ofType(SignalType type)
{
    SignalMessage message;
    message.type = typeName(type);
    return message;
}

SignalType SignalMessage::kind() const
{
    for (const auto &[value, name] : kTypeNames) {
        if (type == QLatin1String(name))
            return value;
    }
    // Matching is exact and case-sensitive, so "peer_join" ends up here. RoomCall still notes the
    // sender of such a message as seen.
    return SignalType::other;
}

QString SignalMessage::typeName(SignalType type)
{
    for (const auto &[value, name] : kTypeNames) {
        if (value == type)
            return QString::fromLatin1(name);
    }
    return {};
}

std::optional<qint64> SignalMessage::readTs(const QJsonObject &object)
{
    const QJsonValue ts = object.value(key("ts"));
    // Absent and invalid differ: no ts gives 0, while -5 falls below the range and gives nullopt,
    // which makes fromJson refuse the message.
    if (ts.isUndefined())
        return 0;
    return net::integralInRange(ts, 0, kMaxTs);
}

std::optional<SignalMessage> SignalMessage::fromJson(const QJsonObject &object)
{
    SignalMessage message;
    const auto type = nonEmptyString(object.value(key("type")));
    const auto senderId = nonEmptyString(object.value(key("senderId")));
    if (!type || !senderId || !readTs(object))
        return std::nullopt;
    message.type = *type;
    message.senderId = *senderId;
    if (object.contains(key("ts")))
        message.ts = readTs(object);

    if (const QJsonValue id = object.value(key("id")); id.isString())
        message.id = id.toString();
    // A targetId that is present but not a string, null included, still sets the field. RoomCall
    // takes an offer without a target as open to everyone, and this one must not pass for that.
    if (const QJsonValue target = object.value(key("targetId")); !target.isUndefined())
        message.targetId = target.isString() ? target.toString() : QString(QLatin1String(""));
    if (const QJsonValue slot = object.value(key("slotIndex")); !slot.isUndefined()) {
        const auto checked = net::integralInRange(slot, 0, kMaxSlot);
        if (!checked)
            return std::nullopt;
        message.slotIndex = static_cast<int>(*checked);
    }
    // A bad card leaves participant unset and the message survives: RoomCall then skips its card
    // callback but still handles the join, offer or answer.
    message.participant = Participant::fromJson(object.value(key("participant")));
    if (const QJsonValue cameraOn = object.value(key("cameraOn")); cameraOn.isBool())
        message.cameraOn = cameraOn.toBool();
    message.sdp = readDescription(object.value(key("sdp")));
    if (const QJsonValue candidate = object.value(key("candidate")); candidate.isObject()) {
        if (!readCandidate(candidate.toObject(), message.candidate))
            return std::nullopt;
    }
    return message;
}

QByteArray SignalMessage::toJson() const
{
    net::JsonObjectWriter writer;
    writer.add(key("type"), type);
    const auto addSlot = [&] {
        if (slotIndex)
            writer.add(key("slotIndex"), *slotIndex);
    };
    // toJson() returns finished JSON bytes, hence addWritten here instead of add.
    const auto addParticipant = [&] {
        if (participant)
            writer.addWritten(key("participant"), participant->toJson());
    };
    const auto addCameraOn = [&] {
        if (cameraOn)
            writer.add(key("cameraOn"), *cameraOn);
    };
    const auto addTarget = [&] {
        if (targetId)
            writer.add(key("targetId"), *targetId);
    };

    switch (kind()) {
    case SignalType::peerJoin:
        addSlot();
        addParticipant();
        addCameraOn();
        break;
    case SignalType::webrtcOffer:
    case SignalType::webrtcAnswer:
        addCameraOn();
        addTarget();
        addSlot();
        addParticipant();
        if (sdp)
            writer.addWritten(key("sdp"), writeDescription(*sdp));
        break;
    case SignalType::webrtcIce:
        addTarget();
        addSlot();
        if (candidate)
            writer.addWritten(key("candidate"), writeCandidate(*candidate));
        break;
    case SignalType::cameraState:
        addCameraOn();
        break;
    // These carry no payload: only the type, the id if set, and the sender are written.
    case SignalType::peerLeave:
    case SignalType::other:
        break;
    }
    if (id)
        writer.add(key("id"), *id);
    writer.add(key("senderId"), senderId);
    return writer.finish();
}

}  // namespace velmarine::session
