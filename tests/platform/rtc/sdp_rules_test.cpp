// What the engine chooses from a remote offer, what it adds to its own
// descriptions, and the line it logs for a connection that never connected.
#include <gtest/gtest.h>

#include "platform/rtc/local_description.h"
#include "platform/rtc/sdp_media.h"
#include "platform/rtc/send_format.h"
#include "platform/rtc/unconnected_report.h"

namespace velmarine::rtc {
namespace {

// The m-line lists nine payload types whatever `lines` describes, so those without an rtpmap are
// still parsed as formats. The lines are appended as they are, and each must bring its own line
// break.
SdpMedia videoOffer(const QString &lines)
{
    const QString sdp = "v=0\r\ns=-\r\nt=0 0\r\nm=video 9 UDP/TLS/RTP/SAVPF 96 97 102 103 104 106 108 127 39\r\n"
        + lines;
    return SdpMedia::parse(sdp).at(0);
}

TEST(SdpMedia, ReadsFormatsWithTheirParameters)
{
    const auto m = videoOffer("a=rtpmap:96 VP8/90000\r\na=rtpmap:97 rtx/90000\r\na=fmtp:97 apt=96\r\n"
                              "a=rtpmap:102 H264/90000\r\n"
                              "a=fmtp:102 level-asymmetry-allowed=1;packetization-mode=1;profile-level-id=42001f\r\n");
    // The formats follow the order of the m-line, not that of the attributes: 96, 97, 102 and 103
    // are at indexes 0 to 3. The assertion guards the indexing below.
    ASSERT_EQ(m.formats.size(), 9u);
    EXPECT_EQ(m.formats[0].encoding, "VP8");
    EXPECT_EQ(m.formats[0].clockRate, 90000);
    EXPECT_EQ(m.formats[1].parameter("apt"), "96");
    // Parameter names are matched without regard to case, and an absent one gives an empty string
    // rather than an error.
    EXPECT_EQ(m.formats[2].parameter("PROFILE-LEVEL-ID"), "42001f");
    EXPECT_EQ(m.formats[2].parameter("missing"), "");
    EXPECT_EQ(m.formats[3].encoding, "");  // listed without an rtpmap
}

TEST(SendFormat, AnswersInTheOffersOwnFormat)
{
    struct Case
    {
        const char *name;
        QString kind;
        QString lines;
        int payload;  // -1: nothing we can send
        QString profile;
    };
    // Payload 102 comes first and could be sent, yet 106 must win: the profile decides, not the
    // order of the offer. 104 differs from 102 only in its packetization mode.
    const QString chromeH264 = "a=rtpmap:96 VP8/90000\r\n"
                               "a=rtpmap:102 H264/90000\r\n"
                               "a=fmtp:102 level-asymmetry-allowed=1;packetization-mode=1;profile-level-id=42001f\r\n"
                               "a=rtpmap:104 H264/90000\r\n"
                               "a=fmtp:104 level-asymmetry-allowed=1;packetization-mode=0;profile-level-id=42001f\r\n"
                               "a=rtpmap:106 H264/90000\r\n"
                               "a=fmtp:106 level-asymmetry-allowed=1;packetization-mode=1;profile-level-id=42e01f\r\n"
                               "a=rtpmap:39 H264/90000\r\n"
                               "a=fmtp:39 level-asymmetry-allowed=1;packetization-mode=1;profile-level-id=4d001f\r\n";
    // Together the video cases rank constrained baseline over plain baseline, and take main when
    // nothing better is offered. Packetization mode 1 is required: 42e01f, the preferred profile
    // in the first case, is refused when it comes with mode 0. The profile returned is the offer's
    // own text, so 42c01e is not rewritten as 42e01f, and for audio it is empty. Codec names match
    // in either case, as "OPUS" shows.
    const std::vector<Case> cases = {
        {"constrained baseline preferred", "video", chromeH264, 106, "42e01f"},
        {"baseline when no constrained one", "video",
         "a=rtpmap:102 H264/90000\r\na=fmtp:102 packetization-mode=1;profile-level-id=42001f\r\n"
         "a=rtpmap:39 H264/90000\r\na=fmtp:39 packetization-mode=1;profile-level-id=4d001f\r\n",
         102, "42001f"},
        {"our own profile from another engine", "video",
         "a=rtpmap:96 H264/90000\r\na=fmtp:96 "
         "packetization-mode=1;profile-level-id=42c01e;sprop-parameter-sets=Z0=\r\n",
         96, "42c01e"},
        {"main profile decodes our stream", "video",
         "a=rtpmap:39 H264/90000\r\na=fmtp:39 packetization-mode=1;profile-level-id=4d001f\r\n", 39, "4d001f"},
        {"mode 0 only", "video",
         "a=rtpmap:104 H264/90000\r\na=fmtp:104 packetization-mode=0;profile-level-id=42e01f\r\n", -1, ""},
        {"no H.264", "video", "a=rtpmap:96 VP8/90000\r\na=rtpmap:98 VP9/90000\r\n", -1, ""},
        {"high 10 is not for us", "video",
         "a=rtpmap:96 H264/90000\r\na=fmtp:96 packetization-mode=1;profile-level-id=6e001f\r\n", -1, ""},
        {"opus", "audio", "a=rtpmap:111 opus/48000/2\r\na=fmtp:111 minptime=10;useinbandfec=1\r\n", 111, ""},
        {"opus among others", "audio", "a=rtpmap:0 PCMU/8000\r\na=rtpmap:109 OPUS/48000/2\r\n", 109, ""},
        {"no opus", "audio", "a=rtpmap:0 PCMU/8000\r\na=rtpmap:9 G722/8000\r\n", -1, ""},
    };
    for (const auto &c : cases) {
        // Every case shares this list of ten payload types, for audio as well as video. In the
        // "opus" case only 111 has an rtpmap, so the choice must pass over the five listed before
        // it that have no codec name.
        const QString sdp = "v=0\r\ns=-\r\nt=0 0\r\nm=" + c.kind
            + " 9 UDP/TLS/RTP/SAVPF 96 102 104 106 39 111 109 0 9 98\r\n" + c.lines;
        const auto format = SendFormat::fromOffer(SdpMedia::parse(sdp).at(0));
        if (c.payload < 0) {
            EXPECT_FALSE(format) << c.name;
            continue;
        }
        // The format is dereferenced below, so a missing one ends the whole test here, while a
        // wrong value lets the other cases run.
        ASSERT_TRUE(format) << c.name;
        EXPECT_EQ(format->payload, c.payload) << c.name;
        EXPECT_EQ(format->profileLevelId, c.profile) << c.name;
    }
}

TEST(LocalDescription, NamesEveryTrackAndWritesOpusInFull)
{
    struct Case
    {
        const char *name;
        QString in;
        QString out;
    };
    // The msid line goes right after a=mid and takes its value from the section's ssrc line, which
    // stays. A section that already has one gets no second, so completing a description twice adds
    // nothing. In the receive-only case the video's ssrc must not give the audio section an msid.
    // The second case ends its lines with a bare \n, and the output must keep that.
    const std::vector<Case> cases = {
        {"msid from the ssrc line, opus with its channels",
         "v=0\r\nm=audio 9 UDP/TLS/RTP/SAVPF 97\r\na=mid:audio0\r\na=rtpmap:97 OPUS/48000/2\r\n"
         "a=ssrc:11 msid:stream-a webrtctransceiver0\r\na=ssrc:11 cname:x\r\n",
         "v=0\r\nm=audio 9 UDP/TLS/RTP/SAVPF 97\r\na=mid:audio0\r\na=msid:stream-a webrtctransceiver0\r\n"
         "a=rtpmap:97 opus/48000/2\r\na=ssrc:11 msid:stream-a webrtctransceiver0\r\na=ssrc:11 cname:x\r\n"},
        {"opus without channels", "m=audio 9 RTP/AVP 97\na=rtpmap:97 OPUS/48000\n",
         "m=audio 9 RTP/AVP 97\na=rtpmap:97 opus/48000/2\n"},
        {"an msid already there stays alone", "m=video 9 RTP/AVP 96\r\na=mid:v\r\na=msid:s t\r\na=ssrc:5 msid:s t\r\n",
         "m=video 9 RTP/AVP 96\r\na=mid:v\r\na=msid:s t\r\na=ssrc:5 msid:s t\r\n"},
        {"receive-only m-line unchanged, each section on its own",
         "v=0\r\nm=audio 9 RTP/AVP 97\r\na=mid:a\r\na=recvonly\r\nm=video 9 RTP/AVP 96\r\na=mid:v\r\n"
         "a=ssrc:7 msid:s video\r\n",
         "v=0\r\nm=audio 9 RTP/AVP 97\r\na=mid:a\r\na=recvonly\r\nm=video 9 RTP/AVP 96\r\na=mid:v\r\n"
         "a=msid:s video\r\na=ssrc:7 msid:s video\r\n"},
        {"other codecs untouched", "m=audio 9 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n",
         "m=audio 9 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n"},
    };
    // The whole text is compared, so a changed line ending or a moved line fails as surely as a
    // wrong value.
    for (const auto &c : cases)
        EXPECT_EQ(completeLocalDescription(c.in).toStdString(), c.out.toStdString()) << c.name;
}

TEST(UnconnectedReport, SaysWhatTheEngineKnows)
{
    UnconnectedReport report;
    report.afterSeconds = 10;
    // The video m-line has port 0 here and in the answer below, but the two are read differently.
    // With a=bundle-only, port 0 means that the media shares another m-line's transport, so the
    // local side reports "video sendrecv". Without it, port 0 means refused, so the remote side
    // reports "video rejected" even though its section says a=sendrecv.
    report.local = SessionDescription{"offer",
                                      "v=0\r\nm=audio 9 UDP/TLS/RTP/SAVPF 97\r\na=sendrecv\r\n"
                                      "m=video 0 UDP/TLS/RTP/SAVPF 96\r\na=bundle-only\r\na=sendrecv\r\n"};
    report.remote = SessionDescription{"answer",
                                       "v=0\r\nm=audio 9 UDP/TLS/RTP/SAVPF 97\r\na=recvonly\r\n"
                                       "m=video 0 UDP/TLS/RTP/SAVPF 96\r\na=sendrecv\r\n"};
    report.signaling = SignalingState::Stable;
    report.connection = PeerConnectionState::Connecting;
    report.ice = IceConnectionState::Checking;
    report.gathering = IceGatheringState::Complete;
    report.candidatesGathered = 4;
    report.candidatesReceived = 0;
    // The full line is pinned, so a change of wording, order or punctuation in the report has to
    // be made here too.
    EXPECT_EQ(report.line().toStdString(),
              "not connected after 10 s: connection connecting, signalling stable; local offer audio sendrecv, "
              "video sendrecv; remote answer audio recvonly, video rejected; ICE checking, gathering complete; "
              "candidates gathered 4, received 0");
    // A report with neither description set must still give a line, with "none" in the place of
    // each.
    EXPECT_TRUE(UnconnectedReport{}.line().contains("local none; remote none"));
}

}  // namespace
}  // namespace velmarine::rtc
