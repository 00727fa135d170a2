/*
 * Pins down how signalling messages travel between JSON and the in-memory message, and the form of
 * the ids they carry. The reading tests turn literal text into an object, pass it to fromJson and
 * check one of three outcomes: no message, a message with some fields left empty, or a full
 * message. The writing tests go the other way: they fill a message by type, stamp it with a fixed
 * id and sender, and compare the output of toJson. Tests share helpers but no state, so they can
 * run in any order.
 */
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "tests/app/session/qt_printers.h"

#include "app/session/call/participant.h"
#include "app/session/call/peer_id.h"
#include "app/session/call/signal_message.h"

namespace velmarine::session {
namespace {

// A parse error is reported but does not stop the caller, because gtest's ASSERT macros need a
// function returning void. The caller then carries on with an empty object.
QJsonObject parseObject(const char *json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    // This check matters most for the drop table: a typo in a row would give an empty object,
    // which has no type and so is dropped too, and the row would pass for the wrong reason.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return document.object();
}

struct BadItem
{
    const char *why;
    const char *json;
};

class DroppedItem : public ::testing::TestWithParam<BadItem>
{ };

TEST_P(DroppedItem, IsNotAMessage)
{
    EXPECT_FALSE(SignalMessage::fromJson(parseObject(GetParam().json))) << GetParam().why;
}

// Rows break one thing at a time, so the remaining keys must stay good. Limits sit close to the
// edge: 9007199254740994 is 2^53 + 2, which a double still holds exactly, while 2^53 + 1 would
// round to 2^53. Slot 4 is dropped while slot 3 is accepted in the round trip below. The m-line
// index 4294967296 is 2^32, which cut to 32 bits would turn into the valid index 0. Null drops the
// message for ts and slotIndex, but not for sdpMLineIndex.
INSTANTIATE_TEST_SUITE_P(
    Signals, DroppedItem,
    ::testing::Values(
        BadItem{"no type", R"({"senderId":"peer_~abc1234"})"},
        BadItem{"empty type", R"({"type":"","senderId":"peer_~abc1234"})"},
        BadItem{"type a number", R"({"type":7,"senderId":"peer_~abc1234"})"},
        BadItem{"type an object", R"({"type":{"a":1},"senderId":"peer_~abc1234"})"},
        BadItem{"no sender", R"({"type":"PEER_JOIN"})"},
        BadItem{"empty sender", R"({"type":"PEER_JOIN","senderId":""})"},
        BadItem{"sender null", R"({"type":"PEER_JOIN","senderId":null})"},
        BadItem{"sender a list", R"({"type":"PEER_JOIN","senderId":["peer_~abc1234"]})"},
        BadItem{"ts a string", R"({"type":"PEER_JOIN","senderId":"p","ts":"1700000000000"})"},
        BadItem{"ts NaN as text", R"({"type":"PEER_JOIN","senderId":"p","ts":"NaN"})"},
        BadItem{"ts fractional", R"({"type":"PEER_JOIN","senderId":"p","ts":1700000000000.5})"},
        BadItem{"ts negative", R"({"type":"PEER_JOIN","senderId":"p","ts":-1})"},
        BadItem{"ts huge", R"({"type":"PEER_JOIN","senderId":"p","ts":1e300})"},
        BadItem{"ts beyond 2^53", R"({"type":"PEER_JOIN","senderId":"p","ts":9007199254740994})"},
        BadItem{"ts null", R"({"type":"PEER_JOIN","senderId":"p","ts":null})"},
        BadItem{"ts bool", R"({"type":"PEER_JOIN","senderId":"p","ts":true})"},
        BadItem{"slot a string", R"({"type":"PEER_JOIN","senderId":"p","slotIndex":"1"})"},
        BadItem{"slot fractional", R"({"type":"PEER_JOIN","senderId":"p","slotIndex":1.5})"},
        BadItem{"slot negative", R"({"type":"PEER_JOIN","senderId":"p","slotIndex":-1})"},
        BadItem{"slot past the stage", R"({"type":"PEER_JOIN","senderId":"p","slotIndex":4})"},
        BadItem{"slot huge", R"({"type":"PEER_JOIN","senderId":"p","slotIndex":1e308})"},
        BadItem{"slot null", R"({"type":"PEER_JOIN","senderId":"p","slotIndex":null})"},
        BadItem{"m-line index a string",
                R"({"type":"WEBRTC_ICE","senderId":"p","candidate":{"candidate":"c","sdpMLineIndex":"0"}})"},
        BadItem{"m-line index huge",
                R"({"type":"WEBRTC_ICE","senderId":"p","candidate":{"candidate":"c","sdpMLineIndex":4294967296}})"},
        BadItem{"m-line index fractional",
                R"({"type":"WEBRTC_ICE","senderId":"p","candidate":{"candidate":"c","sdpMLineIndex":0.25}})"},
        BadItem{"m-line index negative",
                R"({"type":"WEBRTC_ICE","senderId":"p","candidate":{"candidate":"c","sdpMLineIndex":-1}})"}));

TEST(SignalMessage, ReadsEveryFieldOfAGoodItem)
{
    // In a raw literal the \r\n stays as backslash escapes, so it is the JSON parser that turns
    // them into a real CR and LF, as compared at the end of this test.
    const auto message = SignalMessage::fromJson(parseObject(R"({
        "type":"WEBRTC_OFFER","id":"peer_~abc1234_1700000000000_42","senderId":"peer_~abc1234",
        "ts":1700000000123,"targetId":"peer_~zzz0000","slotIndex":2,
        "participant":{"name":"Ana","title":"Host","contact":"ana@example.org"},
        "cameraOn":false,"sdp":{"type":"offer","sdp":"v=0\r\n"}})"));
    // ASSERT rather than EXPECT, since the lines below dereference the optional.
    ASSERT_TRUE(message);
    EXPECT_EQ(message->kind(), SignalType::webrtcOffer);
    EXPECT_EQ(message->id, QStringLiteral("peer_~abc1234_1700000000000_42"));
    EXPECT_EQ(message->senderId, QStringLiteral("peer_~abc1234"));
    EXPECT_EQ(message->ts, 1700000000123);
    EXPECT_EQ(message->targetId, QStringLiteral("peer_~zzz0000"));
    EXPECT_EQ(message->slotIndex, 2);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(message->participant, (Participant{"Ana", "Host", "ana@example.org"}));
    EXPECT_EQ(message->cameraOn, false);
    ASSERT_TRUE(message->sdp);
    EXPECT_EQ(message->sdp->type, "offer");
    EXPECT_EQ(message->sdp->sdp, "v=0\r\n");
}

// Counterpart of the drop table: a wrong shape in these fields costs the field, not the message. A
// participant is taken whole or not at all, so the numeric title discards the good name as well,
// and an sdp object without its sdp text is discarded too.
TEST(SignalMessage, LeavesOutFieldsOfTheWrongShapeButKeepsTheMessage)
{
    const auto message = SignalMessage::fromJson(parseObject(R"({
        "type":"PEER_JOIN","senderId":"p","id":17,"targetId":5,"slotIndex":1,
        "participant":{"name":"Ana","title":3},"cameraOn":"yes","sdp":{"type":"offer"},
        "candidate":"candidate:1"})"));
    ASSERT_TRUE(message);
    EXPECT_FALSE(message->id);
    // Present but not a string: no one's id, so an offer with it is for someone else.
    EXPECT_EQ(message->targetId, QString(""));
    EXPECT_EQ(message->slotIndex, 1);
    EXPECT_FALSE(message->participant);
    EXPECT_FALSE(message->cameraOn);
    EXPECT_FALSE(message->sdp);
    EXPECT_FALSE(message->candidate);
    // A missing ts is allowed and stays empty here, unlike readTs, which turns a missing one into
    // 0.
    EXPECT_FALSE(message->ts);
}

TEST(SignalMessage, ReadsACandidateWithAbsentAndNullParts)
{
    const auto full = SignalMessage::fromJson(parseObject(
        R"({"type":"WEBRTC_ICE","senderId":"p","candidate":{"candidate":"candidate:1 1 udp","sdpMid":"0","sdpMLineIndex":1}})"));
    ASSERT_TRUE(full && full->candidate);
    EXPECT_EQ(full->candidate->candidate, "candidate:1 1 udp");
    EXPECT_EQ(full->candidate->sdpMid, QString("0"));
    EXPECT_EQ(full->candidate->sdpMLineIndex, 1);

    // Null counts as absent for sdpMid and sdpMLineIndex, and a missing candidate text becomes an
    // empty string, so the candidate itself still exists.
    const auto sparse = SignalMessage::fromJson(
        parseObject(R"({"type":"WEBRTC_ICE","senderId":"p","candidate":{"sdpMid":null,"sdpMLineIndex":null}})"));
    ASSERT_TRUE(sparse && sparse->candidate);
    EXPECT_TRUE(sparse->candidate->candidate.isEmpty());
    EXPECT_FALSE(sparse->candidate->sdpMid);
    EXPECT_FALSE(sparse->candidate->sdpMLineIndex);
}

// Callers must tell the two results apart: 0 means there was no ts, while nullopt means there was
// one that can't be used. 1e20 is a whole number but far above 2^53, so it falls in the second
// group.
TEST(SignalMessage, CursorReadsTsAsZeroWhenMissingAndNothingWhenBad)
{
    EXPECT_EQ(SignalMessage::readTs(parseObject(R"({})")), 0);
    EXPECT_EQ(SignalMessage::readTs(parseObject(R"({"ts":1700000000000})")), 1700000000000);
    EXPECT_EQ(SignalMessage::readTs(parseObject(R"({"ts":"5"})")), std::nullopt);
    EXPECT_EQ(SignalMessage::readTs(parseObject(R"({"ts":1e20})")), std::nullopt);
}

// The value is wrapped under "p" because parseObject returns objects, while this reader must also
// be shown lists and plain strings. Missing keys read as empty strings, but a value that is not a
// string rejects the whole participant, even under an unknown key such as "extra".
TEST(Participant, IsAnObjectOfStringsOnly)
{
    EXPECT_EQ(Participant::fromJson(parseObject(R"({"p":{"name":"Ana"}})").value("p")), (Participant{"Ana", "", ""}));
    EXPECT_FALSE(Participant::fromJson(parseObject(R"({"p":{"name":"Ana","extra":1}})").value("p")));
    EXPECT_FALSE(Participant::fromJson(parseObject(R"({"p":["Ana"]})").value("p")));
    EXPECT_FALSE(Participant::fromJson(parseObject(R"({"p":"Ana"})").value("p")));
}

struct Written
{
    const char *what;
    SignalMessage message;
    const char *json;
};

// Takes its argument by value, so the caller's message stays unstamped. The fixed id and sender
// make the output predictable, and a ts that slipped into it would break the exact text
// comparison.
SignalMessage stamped(SignalMessage message)
{
    message.id = QStringLiteral("m1");
    message.senderId = QStringLiteral("peer_~abc1234");
    message.ts = 99;  // never written: the edge stamps it
    return message;
}

// Compares text rather than parsed objects, because QJsonObject sorts its keys and would hide a
// change of order. The type comes first, then the keys of that type, then id and senderId.
TEST(SignalMessage, WritesTheKeysOfEachTypeInTheirOrder)
{
    // The quote must come out escaped as \" while the ô stays as plain UTF-8.
    const Participant ana{"Ana \"A\"", "Hôte", "ana@example.org"};
    SignalMessage join = SignalMessage::ofType(SignalType::peerJoin);
    join.slotIndex = 0;
    join.participant = ana;
    join.cameraOn = true;
    // Set on purpose: the expected join has no targetId, which shows that the type decides the
    // keys, not which fields are filled.
    join.targetId = QStringLiteral("ignored for a join");

    SignalMessage offer = SignalMessage::ofType(SignalType::webrtcOffer);
    offer.cameraOn = false;
    offer.targetId = QStringLiteral("peer_~zzz0000");
    offer.slotIndex = 2;
    offer.participant = ana;
    offer.sdp = rtc::SessionDescription{"offer", "v=0\r\n"};
    // Copied once the offer is complete, so the answer inherits its camera, target, slot and
    // participant; just the type and sdp are replaced.
    SignalMessage answer = offer;
    answer.type = SignalMessage::typeName(SignalType::webrtcAnswer);
    answer.sdp = rtc::SessionDescription{"answer", "v=0"};

    SignalMessage ice = SignalMessage::ofType(SignalType::webrtcIce);
    ice.targetId = QStringLiteral("peer_~zzz0000");
    ice.slotIndex = 1;
    // An empty sdpMid is written as null instead of being left out, and index 0 is written as a
    // real value.
    ice.candidate = rtc::IceCandidate{"candidate:1", std::nullopt, 0};

    SignalMessage camera = SignalMessage::ofType(SignalType::cameraState);
    // False is a value to send, not the same as unset, so the key must appear.
    camera.cameraOn = false;

    const std::vector<Written> cases{
        {"join", join,
         R"({"type":"PEER_JOIN","slotIndex":0,"participant":{"name":"Ana \"A\"","title":"Hôte","contact":"ana@example.org"},"cameraOn":true,"id":"m1","senderId":"peer_~abc1234"})"},
        {"leave", SignalMessage::ofType(SignalType::peerLeave),
         R"({"type":"PEER_LEAVE","id":"m1","senderId":"peer_~abc1234"})"},
        {"offer", offer,
         R"({"type":"WEBRTC_OFFER","cameraOn":false,"targetId":"peer_~zzz0000","slotIndex":2,"participant":{"name":"Ana \"A\"","title":"Hôte","contact":"ana@example.org"},"sdp":{"type":"offer","sdp":"v=0\r\n"},"id":"m1","senderId":"peer_~abc1234"})"},
        {"answer", answer,
         R"({"type":"WEBRTC_ANSWER","cameraOn":false,"targetId":"peer_~zzz0000","slotIndex":2,"participant":{"name":"Ana \"A\"","title":"Hôte","contact":"ana@example.org"},"sdp":{"type":"answer","sdp":"v=0"},"id":"m1","senderId":"peer_~abc1234"})"},
        {"ice", ice,
         R"({"type":"WEBRTC_ICE","targetId":"peer_~zzz0000","slotIndex":1,"candidate":{"candidate":"candidate:1","sdpMid":null,"sdpMLineIndex":0},"id":"m1","senderId":"peer_~abc1234"})"},
        {"camera", camera, R"({"type":"CAMERA_STATE","cameraOn":false,"id":"m1","senderId":"peer_~abc1234"})"},
    };
    for (const Written &c : cases)
        EXPECT_EQ(QString::fromUtf8(stamped(c.message).toJson()), QString::fromUtf8(c.json)) << c.what;
}

// Uses text that escaping could damage: non-ASCII letters, a tab, CR LF pairs and an empty
// contact. Slot 3 is the highest index the reader accepts.
TEST(SignalMessage, RoundTripsThroughItsOwnJson)
{
    SignalMessage offer = SignalMessage::ofType(SignalType::webrtcOffer);
    offer.cameraOn = true;
    offer.targetId = QStringLiteral("peer_~zzz0000");
    offer.slotIndex = 3;
    offer.participant = Participant{"名前", "Ti\ttle", ""};
    offer.sdp = rtc::SessionDescription{"offer", "v=0\r\na=x\r\n"};
    const SignalMessage sent = stamped(offer);
    // Output that failed to parse would give an empty object here, hence no message, and the next
    // ASSERT would catch it.
    const auto read = SignalMessage::fromJson(QJsonDocument::fromJson(sent.toJson()).object());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->participant, sent.participant);
    ASSERT_TRUE(read->sdp);
    EXPECT_EQ(read->sdp->type, sent.sdp->type);
    EXPECT_EQ(read->sdp->sdp, sent.sdp->sdp);
    EXPECT_EQ(read->targetId, sent.targetId);
    EXPECT_EQ(read->slotIndex, sent.slotIndex);
    // stamped set ts to 99, so an empty value here confirms that it was not written.
    EXPECT_FALSE(read->ts);
}

TEST(PeerId, HasItsFixedFormAndMessageIdsNameTheSender)
{
    const QRegularExpression peerForm(QStringLiteral("^peer_~[a-z0-9]{7}$"));
    QSet<QString> ids;
    for (int i = 0; i < 200; ++i) {
        const QString id = makePeerId();
        EXPECT_TRUE(peerForm.match(id).hasMatch()) << id.toStdString();
        ids.insert(id);
    }
    // Random ids may repeat, so up to nine repeats in 200 draws are tolerated; a generator stuck
    // on one value would leave a set of size 1.
    EXPECT_GT(ids.size(), 190);

    const QRegularExpression messageForm(QStringLiteral("^peer_~abc1234_1700000000000_(\\d+)$"));
    for (int i = 0; i < 200; ++i) {
        // Sender and time are fixed, so just the trailing number can vary; it is captured and must
        // be at most 99998.
        const auto match = messageForm.match(makeMessageId(QStringLiteral("peer_~abc1234"), 1700000000000));
        ASSERT_TRUE(match.hasMatch());
        EXPECT_LT(match.captured(1).toInt(), 99999);
    }
    // The order follows character codes, where digits come before lower-case letters, so 9zzzzzz
    // sorts below a000000. It is strict: an id does not sort lower than itself.
    EXPECT_TRUE(peerIdSortsLower(QStringLiteral("peer_~a000000"), QStringLiteral("peer_~b000000")));
    EXPECT_TRUE(peerIdSortsLower(QStringLiteral("peer_~9zzzzzz"), QStringLiteral("peer_~a000000")));
    EXPECT_FALSE(peerIdSortsLower(QStringLiteral("peer_~a000000"), QStringLiteral("peer_~a000000")));
}

}  // namespace
}  // namespace velmarine::session
