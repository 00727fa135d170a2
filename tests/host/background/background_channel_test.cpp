/*
 * Drives the background channel through its messenger, as a caller would, and checks two things
 * after each call: which track carries the processor, and what the processor does to a frame. The
 * fixture wires a channel to a map of fake tracks and to a processor whose mask function finds
 * nobody, so a replacement picture covers the whole frame. Frames go straight to the processor
 * rather than through a track, which keeps settings and installation separately visible. Pictures
 * are flat colours, so one mean colour tells which setting is in force.
 */
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include <map>

#include "host/background/background_channel.h"
#include "host/background/background_processor.h"
#include "platform/channels/binary_messenger.h"
#include "platform/rtc/media_stream_track.h"
#include "platform/rtc/track_source.h"
#include "tests/host/background/i420_frame.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
using channels::ChannelList;
using channels::ChannelMap;
using channels::ChannelValue;
using channels::MethodResponse;
using host::BackgroundChannel;
using host::BackgroundProcessor;
using test::I420Frame;
using test::meanDifference;

namespace {

// The track has an empty callback and a source of its own, so a processor installed on one track
// does not show on another.
std::shared_ptr<rtc::MediaStreamTrack> makeTrack(const QString &id, const QString &kind, bool local)
{
    const auto sourceKind = kind == "video" ? rtc::TrackSource::Kind::Video : rtc::TrackSource::Kind::Audio;
    return std::make_shared<rtc::MediaStreamTrack>(id, kind, kind, local,
                                                   std::make_shared<rtc::TrackSource>(sourceKind), [] {});
}

QByteArray solidPng(cv::Scalar colour)
{
    std::vector<uchar> bytes;
    cv::imencode(".png", cv::Mat(8, 8, CV_8UC3, colour), bytes);
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}

// OpenCV orders the channels blue, green, red, so red is the last number.
const cv::Scalar kRed(0, 0, 255);
const cv::Scalar kBlue(255, 0, 0);

// The channel on a messenger of its own, with a registry the test fills.
class BackgroundChannelTest : public ::testing::Test
{
protected:
    BackgroundChannelTest()
    {
        processor = std::make_shared<BackgroundProcessor>([](const cv::Mat &) { return cv::Mat(); });
        // The lookup reads the map at call time, so a test can add or erase tracks after the
        // channel exists.
        channel = BackgroundChannel::create(&messenger, processor, [this](const QString &id) {
            const auto found = tracks.find(id);
            return found == tracks.end() ? nullptr : found->second;
        });
        tracks["camera"] = makeTrack("camera", "video", true);
        tracks["camera2"] = makeTrack("camera2", "video", true);
        tracks["mic"] = makeTrack("mic", "audio", true);
        tracks["remote"] = makeTrack("remote", "video", false);
        auto ended = makeTrack("ended", "video", true);
        // The stopped track stays in the map, so a refusal has to come from its state and not from
        // a failed lookup.
        ended->stop();
        tracks["ended"] = ended;
    }

    // Sends one call and runs the event loop until the answer arrives. Without an answer the
    // expectation fails and an error response is returned, so the caller's comparison fails too
    // instead of reading an empty optional.
    MethodResponse call(const QString &method, ChannelValue arguments = {})
    {
        std::optional<MethodResponse> answer;
        caller.invokeMethod(method, std::move(arguments), [&](MethodResponse r) { answer = r; });
        EXPECT_TRUE(velmarine::testing::processEventsUntil([&] { return answer.has_value(); }));
        return answer.value_or(MethodResponse::error("none", "no answer"));
    }

    // The id must be in the map: operator[] would add a null entry for an unknown one, and that
    // would be dereferenced.
    bool installedOn(const QString &id) { return tracks[id]->source()->hasProcessor(processor); }

    // The colour a flat frame comes out with (no person is ever found).
    cv::Scalar frameColour()
    {
        I420Frame frame(cv::Mat(48, 64, CV_8UC3, cv::Scalar(128, 128, 128)));
        // Works whether or not the processor is installed anywhere, so the colour shows its
        // settings alone.
        processor->onFrame(frame.frame());
        return cv::mean(frame.toBgr());
    }

    channels::BinaryMessenger messenger;
    channels::MethodChannel caller{&messenger, QString::fromLatin1(BackgroundChannel::kChannelName)};
    std::map<QString, std::shared_ptr<rtc::MediaStreamTrack>> tracks;
    std::shared_ptr<BackgroundProcessor> processor;
    std::shared_ptr<BackgroundChannel> channel;
};

// Allows each channel to be off by less than 4, since the colours pass through I420 and back and
// need not return exactly.
bool near(cv::Scalar a, cv::Scalar b)
{
    return std::abs(a[0] - b[0]) < 4 && std::abs(a[1] - b[1]) < 4 && std::abs(a[2] - b[2]) < 4;
}

}  // namespace

TEST_F(BackgroundChannelTest, SetInstallsOnTheTrackAndAnotherTrackMovesIt)
{
    EXPECT_EQ(call("set", ChannelMap{{"trackId", "camera"}, {"image", solidPng(kRed)}, {"blur", 0}}),
              MethodResponse::success(true));
    EXPECT_TRUE(installedOn("camera"));
    EXPECT_EQ(channel->track(), tracks["camera"]);
    EXPECT_TRUE(near(frameColour(), kRed));

    // The same track takes new settings in place.
    EXPECT_EQ(call("set", ChannelMap{{"trackId", "camera"}, {"image", solidPng(kBlue)}}),
              MethodResponse::success(true));
    EXPECT_TRUE(installedOn("camera"));
    EXPECT_TRUE(near(frameColour(), kBlue));

    // Another track: taken off the first, put on the second, never on both.
    EXPECT_EQ(call("set", ChannelMap{{"trackId", "camera2"}, {"blur", 2.9}}), MethodResponse::success(true));
    EXPECT_FALSE(installedOn("camera"));
    EXPECT_TRUE(installedOn("camera2"));
    // Grey rather than blue shows that the new settings replaced the picture instead of adding to
    // it.
    EXPECT_TRUE(near(frameColour(), cv::Scalar(128, 128, 128)));  // a flat frame blurred stays flat
}

TEST_F(BackgroundChannelTest, ARefusedSetChangesNeitherSettingsNorInstallation)
{
    ASSERT_EQ(call("set", ChannelMap{{"trackId", "camera"}, {"image", solidPng(kRed)}}), MethodResponse::success(true));
    QByteArray broken = solidPng(kBlue);
    // A PNG ends with a 12-byte closing chunk, so cutting 30 bytes also takes some of what stands
    // before it.
    broken.chop(30);
    struct Case
    {
        const char *what;
        ChannelValue arguments;
    };
    // Nearly all the cases carry a blue picture, so a setting that slipped through would turn the
    // red frame blue. The broken picture names camera2, a track that is otherwise acceptable, so
    // installing before decoding would show there.
    const Case cases[] = {
        {"no arguments", ChannelValue()},
        {"arguments not a map", ChannelList{"camera"}},
        {"no track id", ChannelMap{{"image", solidPng(kBlue)}}},
        {"track id not a string", ChannelMap{{"trackId", 7}, {"image", solidPng(kBlue)}}},
        {"unknown track", ChannelMap{{"trackId", "nobody"}, {"image", solidPng(kBlue)}}},
        {"audio track", ChannelMap{{"trackId", "mic"}, {"image", solidPng(kBlue)}}},
        {"remote track", ChannelMap{{"trackId", "remote"}, {"image", solidPng(kBlue)}}},
        {"ended track", ChannelMap{{"trackId", "ended"}, {"image", solidPng(kBlue)}}},
        {"picture that does not decode", ChannelMap{{"trackId", "camera2"}, {"image", broken}}},
    };
    // Nothing is reset between cases: each must leave the state of the first set as it found it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(call("set", c.arguments), MethodResponse::success(false));
        EXPECT_TRUE(installedOn("camera"));
        EXPECT_FALSE(installedOn("camera2"));
        EXPECT_TRUE(near(frameColour(), kRed));
    }
}

TEST_F(BackgroundChannelTest, ArgumentsOfOtherKindsCountAsNone)
{
    struct Case
    {
        const char *what;
        ChannelMap arguments;
        cv::Scalar colour;  // of a flat grey frame afterwards
    };
    const cv::Scalar grey(128, 128, 128);
    // A blurred flat frame is grey as well, so the expected colour tells only whether a picture is
    // in force. The picture case comes last, so the grey ones before it start with no picture set.
    const Case cases[] = {
        // Neither a level nor a picture: pass-through, still installed.
        {"blur missing", ChannelMap{{"trackId", "camera"}}, grey},
        {"blur not a number", ChannelMap{{"trackId", "camera"}, {"blur", "2"}}, grey},
        {"blur NaN", ChannelMap{{"trackId", "camera"}, {"blur", std::nan("")}}, grey},
        {"blur below one", ChannelMap{{"trackId", "camera"}, {"blur", 0.7}}, grey},
        {"image as a string", ChannelMap{{"trackId", "camera"}, {"image", "picture"}}, grey},
        {"image as an empty byte array", ChannelMap{{"trackId", "camera"}, {"image", QByteArray()}}, grey},
        // A picture wins over a level.
        {"picture and blur", ChannelMap{{"trackId", "camera"}, {"blur", 2}, {"image", solidPng(kRed)}}, kRed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(call("set", c.arguments), MethodResponse::success(true));
        EXPECT_TRUE(installedOn("camera"));
        EXPECT_TRUE(near(frameColour(), c.colour));
    }
}

TEST_F(BackgroundChannelTest, StopTakesTheProcessorOffAndAnswersTrueEvenWithNothingInstalled)
{
    // Nothing has been installed yet at this point.
    EXPECT_EQ(call("stop"), MethodResponse::success(true));
    ASSERT_EQ(call("set", ChannelMap{{"trackId", "camera"}, {"image", solidPng(kRed)}}), MethodResponse::success(true));
    EXPECT_EQ(call("stop", ChannelMap{{"ignored", true}}), MethodResponse::success(true));
    EXPECT_FALSE(installedOn("camera"));
    EXPECT_EQ(channel->track(), nullptr);
    // The processor is called directly here, so grey means that stop cleared the picture as well
    // as taking the processor off the track.
    EXPECT_TRUE(near(frameColour(), cv::Scalar(128, 128, 128)));
    // After a stop the same track is installed anew.
    EXPECT_EQ(call("set", ChannelMap{{"trackId", "camera"}, {"blur", 1}}), MethodResponse::success(true));
    EXPECT_TRUE(installedOn("camera"));
}

TEST_F(BackgroundChannelTest, ATrackThatEndsIsForgotten)
{
    ASSERT_EQ(call("set", ChannelMap{{"trackId", "camera"}, {"blur", 1}}), MethodResponse::success(true));
    // Drops the test's own reference to the track. The channel must then report none, and the next
    // set must work although there is no old track to take the processor off.
    tracks.erase("camera");
    EXPECT_EQ(channel->track(), nullptr);
    EXPECT_EQ(call("set", ChannelMap{{"trackId", "camera2"}, {"blur", 1}}), MethodResponse::success(true));
    EXPECT_TRUE(installedOn("camera2"));
}

TEST_F(BackgroundChannelTest, OtherMethodsAreNotImplementedAndAGoneChannelAnswersFalse)
{
    // While the channel lives, an unknown method is told apart from a refused one.
    EXPECT_EQ(call("configure", ChannelMap{{"trackId", "camera"}}), MethodResponse::notImplemented());
    // Gives up the test's reference to the channel while the messenger stays. Calls must still be
    // answered, and now even the unknown method gets false instead of notImplemented.
    channel.reset();
    for (const char *method : {"set", "stop", "configure"}) {
        SCOPED_TRACE(method);
        EXPECT_EQ(call(method, ChannelMap{{"trackId", "camera"}, {"blur", 1}}), MethodResponse::success(false));
    }
}
