/*
 * Checks a posted signal against a table of rules: validateSignalPost finds the rule for the
 * signal's type, walks its keys in table order and hands each value to cleanValue, which picks the
 * check for that key. A check gives back the value to keep or nothing, and the first failure ends
 * the walk with a reason. The result is built as a new object, so the input is never changed, and
 * ordered_json keeps insertion order, which makes the table's order the order of the output.
 */
#include "edge/signal_validator.h"

#include "edge/text_codec.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace velmarine::edge {
namespace {

using Json = nlohmann::ordered_json;

// Counted in code points, unlike the byte limits below: 200 characters of four bytes each take 800
// bytes and still pass.
constexpr size_t kMaxParticipantText = 200;
constexpr size_t kMaxSdpBytes = 48 * 1024;
constexpr size_t kMaxCandidateBytes = 1024;
constexpr size_t kMaxSdpMidBytes = 64;
constexpr int64_t kMaxMLineIndex = 1023;
constexpr size_t kMaxIdBytes = 64;
// Inclusive, so slots 0 to 3 pass.
constexpr int64_t kMaxSlot = 3;

enum class Key { TargetId, SlotIndex, Participant, CameraOn, Sdp, Candidate };

struct KeyRule
{
    Key key;
    bool required;
};

// The type is a view, so it must point at text that outlives the table; the string literals below
// do.
struct TypeRule
{
    std::string_view type;
    std::vector<KeyRule> keys;  // in wire order
};

// Built on the first call and then kept, so a pointer to a rule stays valid after the call
// returns. The order of keys in a rule decides both the output order and which bad key is reported
// first.
const std::vector<TypeRule> &typeRules()
{
    // An offer without a target is meant for everyone in the room.
    static const std::vector<TypeRule> rules = {
        {"PEER_JOIN", {{Key::SlotIndex, true}, {Key::Participant, true}, {Key::CameraOn, true}}},
        {"PEER_LEAVE", {}},
        {"WEBRTC_OFFER",
         {{Key::CameraOn, true},
          {Key::TargetId, false},
          {Key::SlotIndex, true},
          {Key::Participant, true},
          {Key::Sdp, true}}},
        {"WEBRTC_ANSWER",
         {{Key::CameraOn, true},
          {Key::TargetId, true},
          {Key::SlotIndex, true},
          {Key::Participant, true},
          {Key::Sdp, true}}},
        {"WEBRTC_ICE", {{Key::TargetId, true}, {Key::SlotIndex, true}, {Key::Candidate, true}}},
        {"CAMERA_STATE", {{Key::CameraOn, true}}},
    };
    return rules;
}

// The name serves both to look the key up in the input and to write it to the output. A new Key
// needs a case here and in cleanValue.
const char *keyName(Key key)
{
    switch (key) {
    case Key::TargetId:
        return "targetId";
    case Key::SlotIndex:
        return "slotIndex";
    case Key::Participant:
        return "participant";
    case Key::CameraOn:
        return "cameraOn";
    case Key::Sdp:
        return "sdp";
    case Key::Candidate:
        return "candidate";
    }
    return "";
}

// Both ends are inclusive, and max must not be negative because it is compared as unsigned. A
// number stored as floating point, such as 2.0, fails even when it is whole.
bool isIntegerIn(const Json &v, int64_t min, int64_t max)
{
    // Must come before the signed test, since is_number_integer is true for unsigned values too.
    // Comparing before the cast keeps a number of 2^63 or more from turning negative and passing
    // as small.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        return u <= uint64_t(max) && int64_t(u) >= min;
    }
    if (v.is_number_integer())
        return v.get<int64_t>() >= min && v.get<int64_t>() <= max;
    return false;
}

// Accepts 1 to 64 ASCII characters; a byte of a multi-byte UTF-8 character matches none of the
// ranges and fails.
bool isIdText(const Json &v)
{
    if (!v.is_string())
        return false;
    const auto &s = v.get_ref<const std::string &>();
    if (s.empty() || s.size() > kMaxIdBytes)
        return false;
    for (const char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
            || c == '~' || c == '-' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

// A field that is absent or null is left out, so {"name": null} gives {}. A field of another type,
// or one too long, rejects the whole participant instead of being dropped.
std::optional<Json> cleanParticipant(const Json &v)
{
    if (!v.is_object())
        return std::nullopt;
    Json out = Json::object();
    for (const char *name : {"name", "title", "contact"}) {
        const auto it = v.find(name);
        if (it == v.end() || it->is_null())
            continue;
        if (!it->is_string() || utf8Length(it->get_ref<const std::string &>()) > kMaxParticipantText)
            return std::nullopt;
        out[name] = *it;
    }
    return out;
}

std::optional<Json> cleanSdp(const Json &v)
{
    if (!v.is_object())
        return std::nullopt;
    const auto type = v.find("type");
    const auto text = v.find("sdp");
    if (type == v.end() || !type->is_string() || text == v.end() || !text->is_string())
        return std::nullopt;
    const auto &t = type->get_ref<const std::string &>();
    if ((t != "offer" && t != "answer") || text->get_ref<const std::string &>().size() > kMaxSdpBytes)
        return std::nullopt;
    // A braced list of pairs that each start with a string becomes a JSON object, here with just
    // these two keys.
    return Json{{"type", t}, {"sdp", *text}};
}

std::optional<Json> cleanCandidate(const Json &v)
{
    if (!v.is_object())
        return std::nullopt;
    const auto text = v.find("candidate");
    if (text == v.end() || !text->is_string() || text->get_ref<const std::string &>().size() > kMaxCandidateBytes)
        return std::nullopt;
    Json out = Json::object();
    out["candidate"] = *text;
    const auto mid = v.find("sdpMid");
    // Absent and null both become an explicit null, so an accepted candidate has the same three
    // keys whatever the client left out.
    if (mid == v.end() || mid->is_null())
        out["sdpMid"] = nullptr;
    else if (mid->is_string() && mid->get_ref<const std::string &>().size() <= kMaxSdpMidBytes)
        out["sdpMid"] = *mid;
    else
        return std::nullopt;
    const auto line = v.find("sdpMLineIndex");
    if (line == v.end() || line->is_null())
        out["sdpMLineIndex"] = nullptr;
    else if (isIntegerIn(*line, 0, kMaxMLineIndex))
        out["sdpMLineIndex"] = *line;
    else
        return std::nullopt;
    return out;
}

// An empty result means the value is not valid. Simple values are copied as they are, while the
// object kinds are rebuilt from their known keys.
std::optional<Json> cleanValue(Key key, const Json &v)
{
    switch (key) {
    case Key::TargetId:
        return isPeerId(v) ? std::optional<Json>(v) : std::nullopt;
    case Key::SlotIndex:
        return isIntegerIn(v, 0, kMaxSlot) ? std::optional<Json>(v) : std::nullopt;
    case Key::Participant:
        return cleanParticipant(v);
    case Key::CameraOn:
        return v.is_boolean() ? std::optional<Json>(v) : std::nullopt;
    case Key::Sdp:
        return cleanSdp(v);
    case Key::Candidate:
        return cleanCandidate(v);
    }
    return std::nullopt;
}

}  // namespace

bool isPeerId(const Json &value)
{
    constexpr std::string_view kPrefix = "peer_~";
    if (!value.is_string())
        return false;
    const auto &s = value.get_ref<const std::string &>();
    // The exact length, 6 + 7 = 13, is settled first, so the loop below checks precisely the seven
    // characters after the prefix.
    if (s.size() != kPrefix.size() + 7 || s.compare(0, kPrefix.size(), kPrefix) != 0)
        return false;
    for (size_t i = kPrefix.size(); i < s.size(); ++i) {
        const char c = s[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

std::variant<Json, std::string> validateSignalPost(const Json &body)
{
    if (!body.is_object())
        return std::string("body must be a JSON object");
    const auto signalIt = body.find("signal");
    if (signalIt == body.end() || !signalIt->is_object())
        return std::string("\"signal\" must be an object");
    const Json &signal = *signalIt;

    const auto typeIt = signal.find("type");
    if (typeIt == signal.end() || !typeIt->is_string())
        return std::string("\"type\" must be a string");
    const TypeRule *rule = nullptr;
    for (const auto &r : typeRules())
        if (r.type == typeIt->get_ref<const std::string &>())
            rule = &r;
    if (!rule)
        return std::string("unknown signal type");

    Json out = Json::object();
    out["type"] = *typeIt;
    for (const auto &[key, required] : rule->keys) {
        const char *name = keyName(key);
        const auto it = signal.find(name);
        // A null counts as absent only for an optional key. For a required key it goes on to
        // cleanValue, where every check refuses null, so the reply says "not valid" and not
        // "missing".
        if (it == signal.end() || (it->is_null() && !required)) {
            if (required)
                return std::string("\"") + name + "\" is missing";
            continue;
        }
        auto clean = cleanValue(key, *it);
        if (!clean)
            return std::string("\"") + name + "\" is not valid";
        out[name] = std::move(*clean);
    }
    // Checked after the type's own keys, so a signal with a bad "sdp" and a bad "id" is reported
    // for "sdp".
    const auto id = signal.find("id");
    if (id == signal.end() || !isIdText(*id))
        return std::string("\"id\" is missing or not valid");
    out["id"] = *id;
    const auto sender = signal.find("senderId");
    if (sender == signal.end() || !isPeerId(*sender))
        return std::string("\"senderId\" is missing or not valid");
    out["senderId"] = *sender;
    return out;
}

}  // namespace velmarine::edge
