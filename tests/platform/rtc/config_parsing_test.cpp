// What the engine reads from the app's maps and from SDP.
#include <gtest/gtest.h>

#include "platform/rtc/ice_server_config.h"
#include "platform/rtc/media_constraints.h"
#include "platform/rtc/sdp_media.h"

namespace velmarine::rtc {
namespace {

using channels::ChannelList;
using channels::ChannelMap;

TEST(MediaConstraints, ReadsTheAppsMapsAndClampsOutsideNumbers)
{
    struct Case
    {
        const char *name;
        ChannelMap map;
        bool audio, video;
        int width, height, fps;
        QString camera;
    };
    const Case cases[] = {
        {"camera call",
         ChannelMap{{"audio", true},
                    {"video",
                     ChannelMap{{"facingMode", "user"},
                                {"width", 640},
                                {"height", 480},
                                {"frameRate", 24},
                                {"optional", ChannelList{ChannelMap{{"sourceId", "/dev/video2"}}}}}}},
         true, true, 640, 480, 24, "/dev/video2"},
        {"audio only", ChannelMap{{"audio", true}, {"video", false}}, true, false, 640, 480, 30, ""},
        {"ideal sizes",
         ChannelMap{
             {"video", ChannelMap{{"width", ChannelMap{{"ideal", 1280.0}}}, {"height", ChannelMap{{"ideal", 721}}}}}},
         false, true, 1280, 720, 30, ""},
        {"not finite", ChannelMap{{"video", ChannelMap{{"width", std::nan("")}, {"frameRate", 1e300}}}}, false, true,
         640, 480, 60, ""},
        {"negative", ChannelMap{{"video", ChannelMap{{"width", -5}, {"height", 99999}}}}, false, true, 16, 2160, 30,
         ""},
        {"wrong types", ChannelMap{{"audio", "yes"}, {"video", 1}}, false, false, 640, 480, 30, ""},
    };
    for (const auto &c : cases) {
        const auto parsed = MediaConstraints::fromMap(c.map);
        EXPECT_EQ(parsed.audio, c.audio) << c.name;
        EXPECT_EQ(parsed.video, c.video) << c.name;
        EXPECT_EQ(parsed.width, c.width) << c.name;
        EXPECT_EQ(parsed.height, c.height) << c.name;
        EXPECT_EQ(parsed.frameRate, c.fps) << c.name;
        EXPECT_EQ(parsed.videoSourceId, c.camera) << c.name;
    }
}

TEST(IceServerConfig, ConvertsStunAndTurnEntries)
{
    const ChannelMap configuration{
        {"sdpSemantics", "unified-plan"},
        {"iceServers",
         ChannelList{
             ChannelMap{{"urls", "stun:stun.example.org:3478"}},
             ChannelMap{{"urls",
                         ChannelList{"stun:second.example.org", "turn:turn.example.org:3478?transport=udp",
                                     "turns:turn.example.org:443"}},
                        {"username", "u@x"},
                        {"credential", "p:ss/w"}},
             ChannelMap{{"urls", 5}},
             ChannelMap{{"urls", "ftp:nothing"}},
         }}};
    const auto ice = IceServerConfig::fromConfiguration(configuration);
    EXPECT_EQ(ice.stunServer, "stun://stun.example.org:3478");
    EXPECT_EQ(ice.stunServers, QStringList({"stun://stun.example.org:3478", "stun://second.example.org"}));
    ASSERT_EQ(ice.turnServers.size(), 2);
    // Credentials are percent-encoded so that ':' and '@' in them keep the URI intact.
    EXPECT_EQ(ice.turnServers[0], "turn://u%40x:p%3Ass%2Fw@turn.example.org:3478?transport=udp");
    EXPECT_EQ(ice.turnServers[1], "turns://u%40x:p%3Ass%2Fw@turn.example.org:443");
    EXPECT_TRUE(IceServerConfig::fromConfiguration({}).turnServers.isEmpty());
}

TEST(SdpMedia, ReadsKindsMidsAndDirections)
{
    const QString sdp = "v=0\r\no=- 1 0 IN IP4 0.0.0.0\r\ns=-\r\nt=0 0\r\n"
                        "m=audio 9 UDP/TLS/RTP/SAVPF 97\r\na=mid:audio0\r\na=sendrecv\r\n"
                        "m=video 9 UDP/TLS/RTP/SAVPF 96\r\na=recvonly\r\na=mid:video1\r\n"
                        "m=video 0 UDP/TLS/RTP/SAVPF 96\r\na=mid:v2\r\n"
                        "m=video 0 UDP/TLS/RTP/SAVPF 96\r\na=bundle-only\r\na=mid:v3\r\n";
    const auto media = SdpMedia::parse(sdp);
    ASSERT_EQ(media.size(), 4u);
    EXPECT_EQ(media[0].kind, "audio");
    EXPECT_EQ(media[0].mid, "audio0");
    EXPECT_EQ(media[0].direction, "sendrecv");
    EXPECT_EQ(media[1].direction, "recvonly");
    EXPECT_EQ(media[1].mid, "video1");
    EXPECT_TRUE(media[2].rejected);
    EXPECT_EQ(media[2].direction, "sendrecv");  // absent means sendrecv
    EXPECT_FALSE(media[3].rejected);            // bundled, not rejected
}

}  // namespace
}  // namespace velmarine::rtc
