// The room endpoints of the real velmarine-edge binary on a loopback port.

#include "tests/edge/edge_process.h"
#include "tests/edge/edge_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace velmarine::edge::test {
namespace {

// The tests start the real server as a child process, talk to it over HTTP on its loopback port
// and judge it by status, headers and JSON body. Signals go in through postSignal and come back
// through poll, which takes a ts cursor, or through snapshot, which takes none. A process belongs
// to one test or one loop pass, so rooms and rate budgets start fresh there, and separate room
// codes keep the steps inside a test apart. One group runs on the real clock; the others use a
// clock that only the test moves, so that expiry, refill and ts values can be checked exactly.
// Tests that send requests assert started() first, because the port is 0 otherwise.
constexpr int64_t kMinute = 60 * 1000;

// The values are a refill per second and a burst, as the rate test shows with "1,3". At 1000 per
// second and a burst of 100000, loops of a few hundred posts from the one loopback address never
// meet a 429, so a failure points at the rule under test.
QStringList generousLimits()
{
    return {"--rate-poll", "1000,100000", "--rate-post", "1000,100000", "--rate-room-codes", "1000,100000"};
}

// Takes extra flags after the rate flags. With fakeClock left false, the server runs on real time.
EdgeProcess::Options withLimits(QStringList extra = {}, bool fakeClock = false)
{
    EdgeProcess::Options options;
    options.args = generousLimits() + extra;
    options.fakeClock = fakeClock;
    return options;
}

// The test framework builds a new fixture object for each test, so each one starts its own server
// and finds no rooms left by another.
class EdgeRoomTest : public ::testing::Test
{
protected:
    EdgeProcess edge{withLimits()};
};

// One row of the signal table: start from a valid signal of the given type, apply the change, post
// it and expect the status. The name serves only to identify the row in a failure message.
struct SignalCase
{
    const char *name;
    std::string type;
    // Edits the signal in place and may overwrite any key, even the type it was built from, as the
    // "unknown type" row does.
    std::function<void(Json &)> change;
    int status;
};

// Each refused row spoils one thing in an otherwise valid signal, so a wrong status points at a
// single rule. All rows post to the same room, which lets the count at the end prove that refusals
// store nothing.
TEST_F(EdgeRoomTest, ChecksSignalsPerType)
{
    ASSERT_TRUE(edge.started());
    // One character over the limit of 200, in plain ASCII.
    const std::string longName(201, 'n');
    // The name limit counts characters and not bytes: this name has 400 bytes and must pass, while
    // the ASCII name of 201 bytes must fail.
    std::string utf8Name;
    for (int i = 0; i < 200; ++i)
        utf8Name += "\xC3\xA9";  // 200 characters, 400 bytes
    // Limits are tested from both sides where both are known: slot 3 passes and 4 fails, an sdp of
    // 49152 bytes passes and 49153 fails. A target may be left out of an offer, which then goes to
    // everyone, but not out of an answer.
    const std::vector<SignalCase> cases = {
        {"join", "PEER_JOIN", [](Json &) {}, 200},
        {"leave", "PEER_LEAVE", [](Json &) {}, 200},
        {"offer", "WEBRTC_OFFER", [](Json &) {}, 200},
        {"answer", "WEBRTC_ANSWER", [](Json &) {}, 200},
        {"ice", "WEBRTC_ICE", [](Json &) {}, 200},
        {"camera", "CAMERA_STATE", [](Json &) {}, 200},
        {"offer to everyone", "WEBRTC_OFFER", [](Json &s) { s.erase("targetId"); }, 200},
        {"ice with null mid and line", "WEBRTC_ICE",
         [](Json &s) {
             // Null is allowed for both fields, unlike a value of the wrong type: the rows further
             // down expect 400 for a mid of 5 and a line of "0".
             s["candidate"]["sdpMid"] = nullptr;
             s["candidate"]["sdpMLineIndex"] = nullptr;
         },
         200},
        {"name of 200 characters", "PEER_JOIN", [&](Json &s) { s["participant"]["name"] = utf8Name; }, 200},
        {"sdp of 48 KiB", "WEBRTC_OFFER", [](Json &s) { s["sdp"]["sdp"] = std::string(48 * 1024, 'a'); }, 200},
        {"slot 3", "PEER_JOIN", [](Json &s) { s["slotIndex"] = 3; }, 200},
        {"unknown type", "PEER_JOIN", [](Json &s) { s["type"] = "HELLO"; }, 400},
        {"no type", "PEER_JOIN", [](Json &s) { s.erase("type"); }, 400},
        {"sender upper case", "PEER_JOIN", [](Json &s) { s["senderId"] = "peer_~ABC1234"; }, 400},
        {"sender without tilde", "PEER_JOIN", [](Json &s) { s["senderId"] = "peer_abc12345"; }, 400},
        {"sender too short", "PEER_JOIN", [](Json &s) { s["senderId"] = "peer_~abc123"; }, 400},
        {"no sender", "CAMERA_STATE", [](Json &s) { s.erase("senderId"); }, 400},
        {"bad target", "WEBRTC_ICE", [](Json &s) { s["targetId"] = "everyone"; }, 400},
        {"answer without target", "WEBRTC_ANSWER", [](Json &s) { s.erase("targetId"); }, 400},
        {"slot 4", "PEER_JOIN", [](Json &s) { s["slotIndex"] = 4; }, 400},
        {"slot -1", "PEER_JOIN", [](Json &s) { s["slotIndex"] = -1; }, 400},
        {"slot 1.5", "PEER_JOIN", [](Json &s) { s["slotIndex"] = 1.5; }, 400},
        {"slot as text", "PEER_JOIN", [](Json &s) { s["slotIndex"] = "1"; }, 400},
        {"name of 201 characters", "PEER_JOIN", [&](Json &s) { s["participant"]["name"] = longName; }, 400},
        {"participant as text", "PEER_JOIN", [](Json &s) { s["participant"] = "Ana"; }, 400},
        {"title as number", "PEER_JOIN", [](Json &s) { s["participant"]["title"] = 5; }, 400},
        {"camera as text", "CAMERA_STATE", [](Json &s) { s["cameraOn"] = "yes"; }, 400},
        {"join without camera", "PEER_JOIN", [](Json &s) { s.erase("cameraOn"); }, 400},
        {"sdp type pranswer", "WEBRTC_ANSWER", [](Json &s) { s["sdp"]["type"] = "pranswer"; }, 400},
        {"sdp over 48 KiB", "WEBRTC_OFFER", [](Json &s) { s["sdp"]["sdp"] = std::string(48 * 1024 + 1, 'a'); }, 400},
        {"offer without sdp", "WEBRTC_OFFER", [](Json &s) { s.erase("sdp"); }, 400},
        {"candidate of 2 KiB", "WEBRTC_ICE", [](Json &s) { s["candidate"]["candidate"] = std::string(2048, 'c'); },
         400},
        {"mid as number", "WEBRTC_ICE", [](Json &s) { s["candidate"]["sdpMid"] = 5; }, 400},
        {"line as text", "WEBRTC_ICE", [](Json &s) { s["candidate"]["sdpMLineIndex"] = "0"; }, 400},
        {"line negative", "WEBRTC_ICE", [](Json &s) { s["candidate"]["sdpMLineIndex"] = -1; }, 400},
        {"no id", "PEER_LEAVE", [](Json &s) { s.erase("id"); }, 400},
        {"id with a space", "PEER_LEAVE", [](Json &s) { s["id"] = "peer_~abc1234 1"; }, 400},
    };
    for (const auto &c : cases) {
        // Built anew for each row, so that one row's change can't leak into the next.
        Json signal = validSignal(c.type);
        c.change(signal);
        const auto reply = postSignal(edge.port(), "CASES", signal);
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
        if (c.status == 400) {
            // A refusal must explain itself. A missing error key gives the empty default here and
            // fails the check just as an empty text does.
            EXPECT_FALSE(Json::parse(reply.body, nullptr, false).value("error", "").empty()) << c.name;
        }
    }
    // Eleven rows expect 200, so eleven signals are stored. A higher count would mean that a
    // signal was kept although its sender was told 400.
    EXPECT_EQ(signalsOf(snapshot(edge.port(), "CASES")).size(), 11u);

    // These fail before any field of a signal can be looked at: cut-off JSON, a top level that is
    // no object, a signal that is no object, and no body.
    const std::vector<std::pair<std::string, std::string>> badBodies = {
        {"not JSON", "{\"signal\":"}, {"array", "[1]"}, {"signal as text", "{\"signal\":\"x\"}"}, {"empty", ""}};
    for (const auto &[name, body] : badBodies)
        EXPECT_EQ(httpRequest(edge.port(), "POST", "/api/room/CASES", body).status, 400) << name;
}

// Reading and posting must apply the same rule to a code, so every code is tried both ways. The
// table shows the rule: 4 to 16 characters, with upper case letters, digits and hyphens accepted.
TEST_F(EdgeRoomTest, ChecksRoomCodes)
{
    ASSERT_TRUE(edge.started());
    // The code is percent-decoded before it is checked. AB%43D becomes ABCD and passes, AB%2FCD
    // becomes a code with a slash and fails, and AB%4 fails because its escape is incomplete.
    // ROOM-1234-ABCDEF has exactly 16 characters; one more letter is refused.
    const std::vector<std::pair<std::string, int>> cases = {
        {"ABCD", 200}, {"K7QM2X", 200},  {"ROOM-1234-ABCDEF", 200},  {"AB%43D", 200},
        {"ABC", 400},  {"abcd", 400},    {"ROOM-1234-ABCDEFG", 400}, {"AB%2FCD", 400},
        {"AB%4", 400}, {"AB%20CD", 400}, {"%C3%84BCD", 400},         {"AB.CD", 400},
    };
    for (const auto &[code, status] : cases) {
        EXPECT_EQ(snapshot(edge.port(), code).status, status) << code;
        EXPECT_EQ(postSignal(edge.port(), code, validSignal("PEER_LEAVE")).status, status) << code;
    }
    // One signal was posted under each spelling. A count of 1 would mean that rooms are kept under
    // the raw text of the path instead of the decoded code.
    EXPECT_EQ(signalsOf(snapshot(edge.port(), "ABCD")).size(), 2u) << "AB%43D is the room ABCD";
    // An empty code and an extra path segment count as bad room codes, hence 400 and not the 404
    // of an unknown route.
    EXPECT_EQ(httpRequest(edge.port(), "GET", "/api/room/").status, 400);
    EXPECT_EQ(httpRequest(edge.port(), "GET", "/api/room/ABCD/x").status, 400);
}

// The server must build the stored signal from the keys it knows for the type, not pass on what
// the client sent. Otherwise a client could hand arbitrary data to the other peers in the room.
TEST_F(EdgeRoomTest, StoresOnlyTheKeysOfTheTypeWithTheServersTs)
{
    ASSERT_TRUE(edge.started());
    Json signal = validSignal("PEER_JOIN");
    // A ts chosen by the client must lose to the server's own, since the poll cursors of all
    // clients depend on it.
    signal["ts"] = 5;
    signal["sdp"] = {{"type", "offer"}, {"sdp", "x"}};  // not a key of PEER_JOIN
    signal["admin"] = true;
    // An unknown key inside a nested object must be dropped as well, not only one at the top
    // level.
    signal["participant"]["avatar"] = "http://example.invalid/a.png";
    const auto posted = postSignal(edge.port(), "KEYS", signal);
    ASSERT_EQ(posted.status, 200);
    const Json answer = Json::parse(posted.body);
    EXPECT_EQ(answer["ok"], true);
    const int64_t ts = answer["ts"].get<int64_t>();
    // Rules out the client's 5 and also a clock in seconds, which would give a value about a
    // thousand times smaller.
    EXPECT_GT(ts, 1'700'000'000'000);

    const Json stored = signalsOf(snapshot(edge.port(), "KEYS")).at(0);
    // validSignal gives each signal its own id, so the posted id has to be copied over, along with
    // the ts from the reply. Everything else must match a signal that never had the extra keys.
    Json expected = validSignal("PEER_JOIN");
    expected["id"] = signal["id"];
    expected["ts"] = ts;
    EXPECT_EQ(stored.dump(), expected.dump());
}

// Acts as a client does: poll, remember the highest ts seen, and poll again from there. This loses
// nothing only if a later signal never gets a ts equal to or below one already handed out.
TEST_F(EdgeRoomTest, APostBetweenTwoPollsComesExactlyOnce)
{
    ASSERT_TRUE(edge.started());
    int64_t cursor = 0;
    // Moves the cursor as a side effect, so two calls in a row ask for different ranges.
    const auto pollOnce = [&] {
        const Json batch = signalsOf(poll(edge.port(), "CURSOR", cursor));
        for (const auto &s : batch)
            cursor = std::max(cursor, s["ts"].get<int64_t>());
        return batch;
    };
    EXPECT_TRUE(pollOnce().empty());
    std::set<std::string> seen;
    // A post can fall in the same millisecond as the signal the cursor stands on. If both got the
    // same ts, the new one would never be delivered; repeating the round gives that case many
    // chances to occur.
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(postSignal(edge.port(), "CURSOR", validSignal("CAMERA_STATE")).status, 200);
        ASSERT_EQ(postSignal(edge.port(), "CURSOR", validSignal("PEER_JOIN")).status, 200);
        const Json first = pollOnce();
        ASSERT_EQ(first.size(), 2u) << "round " << round;
        for (const auto &s : first)
            EXPECT_TRUE(seen.insert(s["id"].get<std::string>()).second);
        // The cursor itself is excluded: a signal with a ts equal to since is not sent again.
        EXPECT_TRUE(pollOnce().empty());
    }
}

// Both ways of reading answer 200 with an empty list, so a client can wait in a room before anyone
// has posted. The body is compared as exact text.
TEST_F(EdgeRoomTest, AnUnknownRoomIsEmptyAndNotCreated)
{
    ASSERT_TRUE(edge.started());
    const auto reply = poll(edge.port(), "NOBODY", 0);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "{\"signals\":[]}");
    EXPECT_EQ(snapshot(edge.port(), "NOBODY").body, "{\"signals\":[]}");
}

// A poll returns the oldest signals after the cursor and a snapshot the newest ones, both at most
// 200. With 250 signals numbered from 0, the polls give 0 to 199 and 200 to 249, and the snapshot
// gives 50 to 249.
TEST_F(EdgeRoomTest, PagesPollsAndKeepsTheLastPageAsSnapshot)
{
    ASSERT_TRUE(edge.started());
    // The number must lie above one page of 200 and below the 300 signals a room keeps, or the
    // oldest would be gone before the first poll.
    for (int i = 0; i < 250; ++i)
        ASSERT_EQ(postSignal(edge.port(), "PAGES", validSignal("CAMERA_STATE")).status, 200);
    const Json first = signalsOf(poll(edge.port(), "PAGES", 0));
    ASSERT_EQ(first.size(), 200u);
    const Json second = signalsOf(poll(edge.port(), "PAGES", first.back()["ts"].get<int64_t>()));
    ASSERT_EQ(second.size(), 50u);
    const Json last = signalsOf(snapshot(edge.port(), "PAGES"));
    ASSERT_EQ(last.size(), 200u);
    EXPECT_EQ(last.back(), second.back());
    // The snapshot skips the 50 oldest, so it starts with number 50 of the first page.
    EXPECT_EQ(last.front(), first[50]);
    for (size_t i = 1; i < last.size(); ++i)
        EXPECT_LT(last[i - 1]["ts"].get<int64_t>(), last[i]["ts"].get<int64_t>());
}

// Errors raised at different stages, such as routing, method, body size and query, must all look
// alike to a client: JSON with the same headers as a good reply.
TEST_F(EdgeRoomTest, AnswersErrorsAsJsonWithTheCommonHeaders)
{
    ASSERT_TRUE(edge.started());
    // Well-formed JSON, so that the 413 can come only from its size. The padding alone is 66560
    // bytes, while a signal with an sdp of 48 KiB must still be accepted.
    const std::string big = Json{{"signal", {{"type", "PEER_LEAVE"}, {"pad", std::string(65 * 1024, 'x')}}}}.dump();
    struct Case
    {
        std::string method, target, body;
        int status;
    };
    // A known path with the wrong method gives 405, an unknown path 404. The path /api/rooms/ABCD
    // makes sure that a near miss is not taken for the room route.
    const std::vector<Case> cases = {
        {"GET", "/healthz", "", 200},
        {"GET", "/nothing/here", "", 404},
        {"GET", "/api/rooms/ABCD", "", 404},
        {"DELETE", "/api/room/ABCD", "", 405},
        {"POST", "/api/announcements", "{}", 405},
        {"GET", "/api/bug-report", "", 405},
        {"POST", "/api/room/ABCD", big, 413},
        {"GET", "/api/room/ABCD?since=soon", "", 400},
    };
    for (const auto &c : cases) {
        const auto reply = httpRequest(edge.port(), c.method, c.target, c.body);
        EXPECT_EQ(reply.status, c.status) << c.method << " " << c.target;
        EXPECT_EQ(reply.header("content-type"), "application/json") << c.target;
        EXPECT_EQ(reply.header("x-content-type-options"), "nosniff") << c.target;
        EXPECT_TRUE(reply.header("date").ends_with(" GMT")) << c.target;
        // Parsing runs without exceptions, so a body that isn't JSON becomes a discarded value,
        // which is no object and fails here with the body printed.
        EXPECT_TRUE(Json::parse(reply.body, nullptr, false).is_object()) << c.target << ": " << reply.body;
    }
    EXPECT_EQ(httpRequest(edge.port(), "GET", "/nothing").body, "{\"error\":\"not found\"}");
    // A 405 has to name the methods the path does accept.
    EXPECT_EQ(httpRequest(edge.port(), "PUT", "/api/room/ABCD").header("allow"), "GET, POST");
}

// All three requests are sent in one piece, so the server must keep the bytes after the first
// request and answer them in turn. Only the last one asks for the connection to be closed.
TEST_F(EdgeRoomTest, ServesSeveralRequestsOnOneConnection)
{
    ASSERT_TRUE(edge.started());
    const std::string raw = rawExchange(edge.port(),
                                        "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"
                                        "GET /api/room/ABCD HTTP/1.1\r\nHost: x\r\n\r\n"
                                        "GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    size_t replies = 0;
    // Counts status lines with 200; moving on by one character keeps the search from finding the
    // same one again.
    for (size_t at = raw.find("HTTP/1.1 200"); at != std::string::npos; at = raw.find("HTTP/1.1 200", at + 1))
        ++replies;
    EXPECT_EQ(replies, 3u);
}

// Time stands still unless the test moves it, which makes exact ts values possible. The cap of two
// rooms lets a third room show whether a place is free.
class EdgeClockTest : public ::testing::Test
{
protected:
    EdgeProcess edge{withLimits({"--max-rooms", "2"}, true)};

    // Posts one signal and returns the ts the server gave it, or 0 if the reply has none. It uses
    // EXPECT because the ASSERT macros work only in functions that return void.
    int64_t postTs(const std::string &code)
    {
        const auto reply = postSignal(edge.port(), code, validSignal("CAMERA_STATE"));
        EXPECT_EQ(reply.status, 200) << reply.body;
        return Json::parse(reply.body, nullptr, false).value("ts", int64_t(0));
    }
};

// The ts is the clock or the last ts plus one, whichever is greater. On a standing clock that
// gives start, start + 1 and start + 2; five minutes back it still gives start + 3; once the clock
// is ahead again the ts follows it.
TEST_F(EdgeClockTest, TsIsUniqueAndIncreasingWhenTheClockStandsOrStepsBack)
{
    ASSERT_TRUE(edge.started());
    const int64_t start = edge.clockMs();
    EXPECT_EQ(postTs("FROZEN"), start);
    EXPECT_EQ(postTs("FROZEN"), start + 1);
    EXPECT_EQ(postTs("FROZEN"), start + 2);
    edge.setClockMs(start - 5 * kMinute);
    EXPECT_EQ(postTs("FROZEN"), start + 3);
    edge.setClockMs(start + 1000);
    EXPECT_EQ(postTs("FROZEN"), start + 1000);
    // Since is exclusive, so start and start + 1 fall away and the signals at start + 2, start + 3
    // and start + 1000 remain.
    const Json polled = signalsOf(poll(edge.port(), "FROZEN", start + 1));
    ASSERT_EQ(polled.size(), 3u);
    EXPECT_EQ(polled[0]["ts"], start + 2);
    EXPECT_EQ(polled[2]["ts"], start + 1000);
}

// OLDER gets signals at minutes 0 and 5, NEWER at minute 5. At minute 10 the first is exactly ten
// minutes old and already gone, which leaves one.
TEST_F(EdgeClockTest, DropsSignalsAfterTenMinutesAndIdleRooms)
{
    ASSERT_TRUE(edge.started());
    postTs("OLDER");
    edge.advanceClockMs(5 * kMinute);
    postTs("OLDER");
    postTs("NEWER");
    edge.advanceClockMs(5 * kMinute);
    EXPECT_EQ(signalsOf(snapshot(edge.port(), "OLDER")).size(), 1u);
    // Two rooms are open, the cap: a third waits until one is idle.
    const auto refused = postSignal(edge.port(), "THIRD", validSignal("PEER_LEAVE"));
    // A full server answers 503, which differs from the 429 of a client that asks too often.
    EXPECT_EQ(refused.status, 503);
    EXPECT_FALSE(Json::parse(refused.body, nullptr, false).value("error", "").empty());
    EXPECT_EQ(poll(edge.port(), "THIRD", 0).status, 200) << "reading never needs a place";

    // Minute 15: the signals from minute 5 have now expired too, so both rooms are idle and THIRD
    // can take a place.
    edge.advanceClockMs(5 * kMinute);
    EXPECT_TRUE(signalsOf(snapshot(edge.port(), "OLDER")).empty());
    EXPECT_EQ(postSignal(edge.port(), "THIRD", validSignal("PEER_LEAVE")).status, 200);
}

// Three unknown codes are read, one more than the cap. If reading made rooms, the posts at the end
// would meet a 503 and fail the status check in postTs.
TEST_F(EdgeClockTest, ReadingUnknownRoomsTakesNoPlace)
{
    ASSERT_TRUE(edge.started());
    for (const char *code : {"READ1", "READ2", "READ3"}) {
        EXPECT_EQ(poll(edge.port(), code, 0).body, "{\"signals\":[]}");
        EXPECT_EQ(snapshot(edge.port(), code).body, "{\"signals\":[]}");
    }
    // Two rooms is the cap here: both places are still free.
    postTs("WRITE1");
    postTs("WRITE2");
}

// Sweeping a room away must not make the server forget how far its ts had come. Otherwise a room
// made again while the clock is behind would reuse old values.
TEST_F(EdgeClockTest, ARoomMadeAgainAfterAClockStepBackContinuesItsTs)
{
    ASSERT_TRUE(edge.started());
    const int64_t start = edge.clockMs();
    EXPECT_EQ(postTs("AGAIN"), start);
    edge.advanceClockMs(11 * kMinute);
    postTs("OTHER1");
    edge.advanceClockMs(11 * kMinute);
    postTs("OTHER2");  // at the cap of two rooms: sweeps the idle AGAIN and OTHER1 away
    edge.setClockMs(start - kMinute);
    // The clock alone would give start minus 60000. A client whose cursor still stands at start
    // would then never receive the new signal.
    EXPECT_GT(postTs("AGAIN"), start);
    EXPECT_EQ(signalsOf(snapshot(edge.port(), "AGAIN")).size(), 1u) << "the room was made again";
}

// A room has two limits, and the oldest signals go first under the count limit. The rooms COUNT
// and BYTES each run into one of them.
TEST_F(EdgeClockTest, KeepsAtMost300SignalsAndTwoMebibytesPerRoom)
{
    ASSERT_TRUE(edge.started());
    for (int i = 0; i < 305; ++i)
        postTs("COUNT");
    const Json first = signalsOf(poll(edge.port(), "COUNT", 0));
    ASSERT_EQ(first.size(), 200u);
    // On the standing clock the 305 posts get the clock value plus 0 to 304. Keeping 300 drops
    // offsets 0 to 4, so the first one left has offset 5.
    EXPECT_EQ(first[0]["ts"], edge.clockMs() + 5) << "the five oldest were dropped";
    EXPECT_EQ(signalsOf(poll(edge.port(), "COUNT", first.back()["ts"].get<int64_t>())).size(), 100u);

    Json offer = validSignal("WEBRTC_OFFER");
    // Sixty offers of 40 KiB make 2400 KiB, more than the 2048 KiB allowed. At most 51 can fit,
    // and the lower bound of 45 leaves room for the other keys of each signal.
    offer["sdp"]["sdp"] = std::string(40 * 1024, 's');
    for (int i = 0; i < 60; ++i)
        ASSERT_EQ(postSignal(edge.port(), "BYTES", offer).status, 200);
    const auto kept = snapshot(edge.port(), "BYTES");
    const size_t count = signalsOf(kept).size();
    EXPECT_LT(count, 60u);
    EXPECT_GE(count, 45u);
    EXPECT_LE(kept.body.size(), 2u * 1024 * 1024);
}

// Polls, posts and new room codes have separate budgets, each given as refill per second and
// burst. The standing clock keeps them from refilling while the requests run.
TEST(EdgeRateTest, RefusesTooManyPollsPostsAndRoomCodesPerAddress)
{
    EdgeProcess::Options options;
    options.fakeClock = true;
    options.args = {"--rate-poll", "1,3", "--rate-post", "1,2", "--rate-room-codes", "0.01,3"};
    EdgeProcess edge(options);
    ASSERT_TRUE(edge.started());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(poll(edge.port(), "RATE", 0).status, 200);
    const auto refused = poll(edge.port(), "RATE", 0);
    EXPECT_EQ(refused.status, 429);
    EXPECT_FALSE(Json::parse(refused.body, nullptr, false).value("error", "").empty());
    // One second refills one poll, so the next poll passes and the one after it is refused again.
    edge.advanceClockMs(1000);
    EXPECT_EQ(poll(edge.port(), "RATE", 0).status, 200);
    EXPECT_EQ(poll(edge.port(), "RATE", 0).status, 429);

    // The poll budget is empty at this point, yet two posts pass, so posts don't draw on it.
    EXPECT_EQ(postSignal(edge.port(), "RATE", validSignal("PEER_LEAVE")).status, 200);
    EXPECT_EQ(postSignal(edge.port(), "RATE", validSignal("PEER_LEAVE")).status, 200);
    EXPECT_EQ(postSignal(edge.port(), "RATE", validSignal("PEER_LEAVE")).status, 429);

    // Room codes: RATE took one token; two more new codes pass, a fourth does
    // not, and the codes already used stay open.
    edge.advanceClockMs(10'000);
    // The ten seconds fill the poll budget up to its burst of 3, so the third poll here is refused
    // for its code and not as a poll. Eleven seconds at 0.01 add only 0.11 to the code budget, too
    // little for a fourth code.
    EXPECT_EQ(poll(edge.port(), "CODE2", 0).status, 200);
    EXPECT_EQ(poll(edge.port(), "CODE3", 0).status, 200);
    EXPECT_EQ(poll(edge.port(), "CODE4", 0).status, 429);
    edge.advanceClockMs(1000);
    EXPECT_EQ(poll(edge.port(), "CODE2", 0).status, 200);
}

// With a refill of 0 and a burst of 1, an address gets a single poll for good, so each status
// tells whether the server sees a new address or a known one.
TEST(EdgeRateTest, TakesTheClientAddressFromTheProxyOnlyWhenTrusted)
{
    for (const bool trusted : {false, true}) {
        EdgeProcess::Options options;
        options.fakeClock = true;
        // Both settings through their environment fallbacks.
        options.env["VELMARINE_EDGE_RATE_POLL"] = "0,1";
        if (trusted)
            options.env["VELMARINE_EDGE_TRUST_PROXY"] = "1";
        EdgeProcess edge(options);
        ASSERT_TRUE(edge.started());
        // The first entry of the header is the same in every request and only the last one
        // changes. A server that used the first entry would refuse the third request even with
        // trust switched on.
        const auto from = [&](const std::string &address) {
            return httpRequest(edge.port(), "GET", "/api/room/PROXY?since=0", {},
                               {{"X-Forwarded-For", "10.9.9.9, " + address}})
                .status;
        };
        EXPECT_EQ(from("192.0.2.1"), 200);
        EXPECT_EQ(from("192.0.2.1"), 429);
        // Without trust all requests count for the loopback peer, whose one poll is spent. With
        // trust the second address has its own.
        EXPECT_EQ(from("192.0.2.2"), trusted ? 200 : 429) << "trusted " << trusted;
    }
}

// A bad setting must stop the start with exit code 2 and a message that names the flag. For a
// certificate without a key, the flag named is the missing one.
TEST(EdgeConfigTest, RefusesBadSettingsWithAMessage)
{
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"--rate-poll", "fast"}, "--rate-poll"}, {{"--listen", "127.0.0.1"}, "--listen"},
        {{"--threads", "0"}, "--threads"},        {{"--tls-cert", "/nonexistent.pem"}, "--tls-key"},
        {{"--no-such-flag"}, "unknown flag"},
    };
    for (const auto &[args, message] : cases) {
        EdgeProcess::Options options;
        options.args = args;
        EdgeProcess edge(options);
        EXPECT_FALSE(edge.started()) << args.join(' ').toStdString();
        // The process has already ended by itself here, so terminate() serves to fetch its exit
        // code.
        EXPECT_EQ(edge.terminate(), 2) << args.join(' ').toStdString();
        EXPECT_TRUE(edge.standardError().contains(message)) << args.join(' ').toStdString();
    }
}

}  // namespace
}  // namespace velmarine::edge::test
