/*
 * Builds signal messages for the tests and wraps the room requests in one call each. A signal from
 * validSignal goes out through postSignal, which nests it under a "signal" key. The replies to
 * poll and snapshot come back unparsed, and signalsOf takes the list out of them.
 */
#include "tests/edge/edge_test_util.h"

namespace velmarine::edge::test {

Json validSignal(const std::string &type)
{
    // Kept across calls, so the ids run on whatever the type: the first signal's id ends in _1,
    // the next one's in _2.
    static int counter = 0;
    Json s;
    s["type"] = type;
    const Json participant = {{"name", "Ana Example"}, {"title", "Host"}, {"contact", ""}};
    if (type == "PEER_JOIN") {
        s["slotIndex"] = 0;
        s["participant"] = participant;
        s["cameraOn"] = true;
    } else if (type == "WEBRTC_OFFER" || type == "WEBRTC_ANSWER") {
        s["cameraOn"] = true;
        s["targetId"] = kPeerB;
        s["slotIndex"] = 1;
        s["participant"] = participant;
        s["sdp"] = {{"type", type == "WEBRTC_OFFER" ? "offer" : "answer"},
                    {"sdp", "v=0\r\no=- 1 2 IN IP4 127.0.0.1\r\n"}};
    } else if (type == "WEBRTC_ICE") {
        s["targetId"] = kPeerB;
        s["slotIndex"] = 2;
        s["candidate"] = {{"candidate", "candidate:1 1 UDP 2122260223 10.77.0.1 54400 typ host"},
                          {"sdpMid", "0"},
                          {"sdpMLineIndex", 0}};
    } else if (type == "CAMERA_STATE") {
        s["cameraOn"] = false;
    }
    s["id"] = std::string(kPeerA) + "_1800000000000_" + std::to_string(++counter);
    s["senderId"] = kPeerA;
    return s;
}

HttpReply postSignal(uint16_t port, const std::string &code, const Json &signal)
{
    return httpRequest(port, "POST", "/api/room/" + code, Json{{"signal", signal}}.dump());
}

HttpReply poll(uint16_t port, const std::string &code, int64_t since)
{
    return httpRequest(port, "GET", "/api/room/" + code + "?since=" + std::to_string(since));
}

HttpReply snapshot(uint16_t port, const std::string &code)
{
    return httpRequest(port, "GET", "/api/room/" + code);
}

Json signalsOf(const HttpReply &reply)
{
    // Parsing with exceptions off turns a body that is not JSON, such as the empty one of a failed
    // request, into a discarded value; that is no object, so the caller gets an empty array.
    const Json body = Json::parse(reply.body, nullptr, false);
    if (!body.is_object() || !body.contains("signals"))
        return Json::array();
    return body["signals"];
}

}  // namespace velmarine::edge::test
