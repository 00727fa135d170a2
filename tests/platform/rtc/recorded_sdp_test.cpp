// Descriptions recorded from calls with Chromium, fed to a connection with
// local tracks: what the engine answers to a standard offer, and what its own
// offer says. No connection is made.
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "platform/rtc/media_stream.h"
#include "platform/rtc/peer_connection.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/sdp_media.h"
#include "tests/platform/rtc/call_fixture.h"
#include "tests/platform/rtc/rtc_test_support.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::rtc {
namespace {

using velmarine::testing::blockingWait;

// The macro must be a string literal, since it is joined to "/" at compile time. A file that can't
// be opened fails the test without stopping it: the read then gives an empty string, and the test
// goes on with that as its description.
QString fixture(const char *name)
{
    QFile file(QStringLiteral(VELMARINE_SDP_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// The lines of each m-section.
std::vector<QStringList> sections(const QString &sdp)
{
    // Lines before the first m-line belong to the session and are dropped. "v=0\r\nm=audio
    // 9\r\na=mid:a\r\n" gives one section, {"m=audio 9", "a=mid:a", ""}: trimming takes off the
    // carriage return, and the text after the last line break stays as an empty entry.
    std::vector<QStringList> out;
    for (const QString &raw : sdp.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("m=")))
            out.emplace_back();
        if (!out.empty())
            out.back() << line;
    }
    return out;
}

// The pattern may match anywhere in a line unless the caller anchors it. Each line is matched as a
// string of its own, so ^ and $ stand for the ends of that line.
bool has(const QStringList &section, const char *pattern)
{
    return !section.filter(QRegularExpression(QLatin1String(pattern))).isEmpty();
}

class RecordedSdpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Opening the stream also switches the shared engine to synthetic devices, so the
        // connection below is created under those settings.
        stream = testing::openSyntheticStream(440);
        connection = blockingWait(RtcEngine::shared().createPeerConnection(testing::callConfiguration()));
    }
    void TearDown() override
    {
        blockingWait(connection->close());
        blockingWait(stream->dispose());
    }
    void addTracks()
    {
        for (const auto &track : stream->getAudioTracks())
            blockingWait(connection->addTrack(track, stream));
        for (const auto &track : stream->getVideoTracks())
            blockingWait(connection->addTrack(track, stream));
    }

    std::shared_ptr<MediaStream> stream;
    std::shared_ptr<PeerConnection> connection;
};

TEST_F(RecordedSdpTest, AnswersAStandardOfferSendrecvInTheOffersFormats)
{
    struct Case
    {
        const char *file;
        int videoPayload;  // the H.264 format the answer must take
        QString profile;
    };
    for (const Case &c : {Case{"chromium_offer.sdp", 108, "42e01f"}, Case{"engine_offer.sdp", 96, "42c014"}}) {
        SCOPED_TRACE(c.file);
        // The framework has already run SetUp once, so this closes the pair it made, or the
        // previous case's, before a new one replaces it. No case sees a description set by
        // another, and the framework's own TearDown closes the last pair.
        TearDown();
        SetUp();
        const QString offer = fixture(c.file);
        blockingWait(connection->setRemoteDescription({"offer", offer}));
        // The tracks are added after the remote offer, so they have to take up the m-lines it
        // brought: the answer must still have two, both sendrecv.
        addTracks();
        const auto answer = blockingWait(connection->createAnswer());
        blockingWait(connection->setLocalDescription(answer));
        const auto media = sections(answer.sdp);
        ASSERT_EQ(media.size(), 2u) << answer.sdp.toStdString();
        for (const QStringList &m : media) {
            EXPECT_TRUE(m.contains("a=sendrecv")) << m.join('\n').toStdString();
            EXPECT_TRUE(has(m, "^a=ssrc:\\d+ msid:"));
            EXPECT_TRUE(has(m, "^a=msid:"));
        }
        const auto offered = SdpMedia::parse(offer);
        const auto answered = SdpMedia::parse(answer.sdp);
        // Formats stand on an m-line in order of preference, so the front one is the answer's
        // choice. Index 1 is the video m-line.
        EXPECT_EQ(answered[1].formats.front().payload, c.videoPayload);
        EXPECT_EQ(answered[1].formats.front().parameter("profile-level-id"), c.profile);
        EXPECT_EQ(answered[1].formats.front().parameter("packetization-mode"), "1");
        EXPECT_TRUE(answer.sdp.contains(QRegularExpression("a=rtpmap:\\d+ opus/48000/2")));
        // Every payload type of the answer is one the offer gave for that m-line.
        for (std::size_t i = 0; i < answered.size(); ++i) {
            for (const auto &format : answered[i].formats) {
                // An answer keeps its offer's m-lines in the same order, so index i names the same
                // m-line in both lists.
                const bool offeredToo = std::any_of(offered[i].formats.begin(), offered[i].formats.end(),
                                                    [&](const auto &f) { return f.payload == format.payload; });
                EXPECT_TRUE(offeredToo) << "payload " << format.payload << " on m-line " << i;
            }
        }
    }
}

TEST_F(RecordedSdpTest, OwnOfferIsCompleteAndTakesTheBrowsersAnswer)
{
    addTracks();
    const auto offer = blockingWait(connection->createOffer(testing::receiveConstraints()));
    blockingWait(connection->setLocalDescription(offer));
    const auto media = sections(offer.sdp);
    ASSERT_EQ(media.size(), 2u);
    QStringList msids;
    for (const QStringList &m : media) {
        EXPECT_TRUE(has(m, "^a=ssrc:\\d+ msid:")) << m.join('\n').toStdString();
        const QStringList msid = m.filter(QRegularExpression("^a=msid:"));
        ASSERT_EQ(msid.size(), 1);
        // Seven characters, "a=msid:", are cut off and the first word kept: "a=msid:s t" gives
        // "s", the stream's id without the track's.
        msids << msid.front().mid(7).section(' ', 0, 0);
    }
    EXPECT_EQ(msids[0], msids[1]) << "audio and video in one stream";
    EXPECT_EQ(msids[0], stream->id());
    EXPECT_TRUE(media[0].contains(QRegularExpression("^a=rtpmap:97 opus/48000/2$")));
    EXPECT_TRUE(has(media[1], "^a=fmtp:96 .*packetization-mode=1"));
    EXPECT_TRUE(has(media[1], "^a=fmtp:96 .*profile-level-id=42c0"));
    // The $ matters: a line such as "a=rtcp-fb:96 nack pli" asks for key frames, not for lost
    // packets, and must not satisfy this.
    EXPECT_TRUE(has(media[1], "^a=rtcp-fb:96 nack$")) << "retransmission is offered";
    EXPECT_TRUE(has(media[1], "^a=rtpmap:\\d+ rtx/90000$"));

    // Chromium's answer to such an offer, recorded: taken, and the far end's
    // audio and video are announced in one stream.
    std::vector<PeerConnection::TrackEvent> events;
    // The callback has to be in place before the answer is applied, because that step announces
    // the tracks. The count is checked as soon as it has finished.
    connection->setOnTrack([&](const PeerConnection::TrackEvent &event) { events.push_back(event); });
    blockingWait(connection->setRemoteDescription({"answer", fixture("chromium_answer.sdp")}));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].streams.at(0), events[1].streams.at(0));
}

}  // namespace
}  // namespace velmarine::rtc
