// The background on the camera track: what the looks send to the host for
// each background, and the session's hand-over on the engine's synthetic
// camera, against a host channel the test scripts.
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>

#include "app/core/studio_model.h"
#include "app/looks/backgrounds/background_catalogue.h"
#include "app/looks/backgrounds/background_picture.h"
#include "app/looks/backgrounds/native_background.h"
#include "app/looks/looks_model.h"
#include "app/session/media/local_media.h"
#include "platform/channels/binary_messenger.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/media_stream_track.h"
#include "platform/rtc/rtc_engine.h"
#include "tests/platform/rtc/rtc_test_support.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::looks {
namespace {

using channels::ChannelMap;
using channels::ChannelValue;
using channels::MethodResponse;
using testing::blockingWait;
using testing::processEventsUntil;

// The host's end of "velmarine/background": records every call and answers
// with `answer`, at once or, while `holding`, when released.
class FakeHost
{
public:
    struct Call
    {
        QString method;
        ChannelValue arguments;
    };

    explicit FakeHost(channels::BinaryMessenger *messenger)
        : m_channel(messenger, QString::fromLatin1(NativeBackground::kChannelName))
    {
        m_channel.setMethodCallHandler(
            [this](const channels::MethodCall &call, std::shared_ptr<channels::MethodResult> result) {
                calls.push_back({call.method, call.arguments});
                if (holding)
                    held.push_back(result);
                else
                    result->respond(answer);
            });
    }

    void releaseAll()
    {
        holding = false;
        for (const auto &result : held)
            result->respond(answer);
        held.clear();
    }
    std::vector<QString> methods() const
    {
        std::vector<QString> out;
        for (const auto &c : calls)
            out.push_back(c.method);
        return out;
    }

    std::vector<Call> calls;
    MethodResponse answer = MethodResponse::success(true);
    bool holding = false;
    std::vector<std::shared_ptr<channels::MethodResult>> held;

private:
    channels::MethodChannel m_channel;
};

class NoCallSession final : public session::LocalMedia::Session
{
public:
    int ownSlot() const override { return 0; }
    QCoro::Task<> leaveCall() override { co_return; }
};

QByteArray packagedBytes(VirtualBackgroundMode mode)
{
    QFile file(backgroundResourcePath(*backgroundAssetPath(mode)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

std::string failureOf(QCoro::Task<> task)
{
    try {
        blockingWait(std::move(task));
    } catch (const std::exception &e) {
        return e.what();
    }
    return {};
}

class NativeBackgroundTest : public ::testing::Test
{
protected:
    channels::BinaryMessenger messenger;
    FakeHost host{&messenger};
    std::shared_ptr<LooksModel> looks = std::make_shared<LooksModel>();
    NativeBackground background{&messenger, looks};
};

TEST_F(NativeBackgroundTest, SendsStopForNoneALevelForBlursAndPictureBytesOtherwise)
{
    struct Case
    {
        VirtualBackgroundMode mode;
        const char *method;
        std::optional<int> blur;
        enum { none, packaged, scene } image;
    };
    using M = VirtualBackgroundMode;
    const Case cases[] = {
        {M::none, "stop", std::nullopt, Case::none},    {M::blurSoft, "set", 1, Case::none},
        {M::blurStrong, "set", 2, Case::none},          {M::natureForest, "set", 0, Case::packaged},
        {M::podcastInterior, "set", 0, Case::packaged}, {M::photoLibrary, "set", 0, Case::packaged},
        {M::mistyForest, "set", 0, Case::scene},        {M::studioDark, "set", 0, Case::scene},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(toString(c.mode).toStdString());
        host.calls.clear();
        blockingWait(background.setNativeBackground(QStringLiteral("camera-1"), int(c.mode)));
        ASSERT_EQ(host.calls.size(), 1u);
        const auto &call = host.calls[0];
        EXPECT_EQ(call.method, c.method);
        if (!c.blur) {
            EXPECT_TRUE(call.arguments.isNull());
            continue;
        }
        EXPECT_EQ(call.arguments["trackId"], ChannelValue("camera-1"));
        EXPECT_EQ(call.arguments["blur"], ChannelValue(*c.blur));
        const QByteArray *image = call.arguments["image"].get<QByteArray>();
        switch (c.image) {
        case Case::none:
            EXPECT_TRUE(call.arguments["image"].isNull());
            break;
        case Case::packaged:
            ASSERT_TRUE(image);
            EXPECT_EQ(*image, packagedBytes(c.mode));
            break;
        case Case::scene: {
            ASSERT_TRUE(image);
            const QImage decoded = QImage::fromData(*image, "PNG");
            EXPECT_EQ(decoded.size(), QSize(1280, 720));
            break;
        }
        }
    }
}

TEST_F(NativeBackgroundTest, AnythingButTrueFromTheHostIsAFailure)
{
    struct Case
    {
        const char *what;
        MethodResponse answer;
        std::string failure;
    };
    const Case cases[] = {
        {"true", MethodResponse::success(true), ""},
        {"false", MethodResponse::success(false), "camera track not found"},
        {"no value", MethodResponse::success({}), "camera track not found"},
        {"the number 1", MethodResponse::success(1), "camera track not found"},
        {"an error", MethodResponse::error("busy", "later"), "set failed: busy later"},
        {"no handler", MethodResponse::notImplemented(), "no implementation of set on velmarine/background"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        host.answer = c.answer;
        EXPECT_EQ(failureOf(background.setNativeBackground(QStringLiteral("t"), int(VirtualBackgroundMode::blurSoft))),
                  c.failure);
    }
    // "stop" ignores the value it gets back, but not a failed call.
    host.answer = MethodResponse::success(false);
    EXPECT_EQ(failureOf(background.stopNativeBackground()), "");
    host.answer = MethodResponse::error("gone", "");
    EXPECT_NE(failureOf(background.stopNativeBackground()), "");
}

TEST_F(NativeBackgroundTest, TellsWhenTheLookChanges)
{
    int changes = 0;
    QObject::connect(&background, &core::CameraBackground::changed, [&] { ++changes; });
    looks->selectBackground(VirtualBackgroundMode::oceanBeach);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(background.chosenBackground(), int(VirtualBackgroundMode::oceanBeach));
}

// The session's hand-over on the synthetic camera.
class CameraHandOverTest : public NativeBackgroundTest
{
protected:
    void SetUp() override { rtc::testing::useSyntheticDevices(); }
    void TearDown() override { blockingWait(media.stop()); }

    void open()
    {
        ASSERT_TRUE(blockingWait(media.open()));
        settle();
    }
    // Lets every queued application run.
    void settle() { blockingWait(media.queueBackgroundApply()); }
    void choose(VirtualBackgroundMode mode)
    {
        looks->selectBackground(mode);
        settle();
    }
    std::shared_ptr<rtc::MediaStreamTrack> camera() const { return media.stream()->getVideoTracks().front(); }

    QTemporaryDir dir;
    core::StudioModel model{dir.filePath(QStringLiteral("preferences.json"))};
    NoCallSession session;
    session::LocalMedia media{model, session, dir.filePath(QStringLiteral("preferences.json")),
                              std::shared_ptr<core::CameraBackground>(looks, &background)};
    std::optional<QString> status;
    QMetaObject::Connection statusWatch = QObject::connect(
        &media, &session::LocalMedia::statusChanged, [this](const std::optional<QString> &text) { status = text; });
};

TEST_F(CameraHandOverTest, SendsOnlyWhenTheTrackOrTheBackgroundDiffersFromTheLastHandOver)
{
    // Without a stream nothing is sent.
    choose(VirtualBackgroundMode::blurSoft);
    EXPECT_TRUE(host.calls.empty());

    open();
    EXPECT_EQ(host.methods(), std::vector<QString>{"set"}) << "once after the camera opened";
    const QString firstTrack = camera()->id();
    EXPECT_EQ(host.calls[0].arguments["trackId"], ChannelValue(firstTrack));

    // The same background again, and unrelated changes, send nothing.
    choose(VirtualBackgroundMode::blurSoft);
    model.toggleMicrophone();
    settle();
    EXPECT_EQ(host.calls.size(), 1u);

    choose(VirtualBackgroundMode::none);
    EXPECT_EQ(host.methods(), (std::vector<QString>{"set", "stop"})) << "none sends stop, never set";

    // Reopening the camera is a new track: the current background goes again.
    blockingWait(media.stop());
    host.calls.clear();
    choose(VirtualBackgroundMode::blurStrong);
    open();
    ASSERT_EQ(host.methods(), std::vector<QString>{"set"});
    EXPECT_NE(camera()->id(), firstTrack);
    EXPECT_EQ(host.calls[0].arguments["blur"], ChannelValue(2));
}

TEST_F(CameraHandOverTest, ABurstOfChangesIsDecidedWhenEachApplicationRuns)
{
    open();
    host.calls.clear();
    host.holding = true;
    looks->selectBackground(VirtualBackgroundMode::blurSoft);  // goes out, and waits for the host
    looks->selectBackground(VirtualBackgroundMode::blurStrong);
    looks->selectBackground(VirtualBackgroundMode::blurSoft);
    ASSERT_TRUE(processEventsUntil([&] { return host.held.size() == 1; }));
    host.releaseAll();
    settle();
    // The two queued behind it find blurSoft handed over already.
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].arguments["blur"], ChannelValue(1));
}

TEST_F(CameraHandOverTest, AFailureHidesTheCameraUntilABackgroundSucceeds)
{
    open();
    host.answer = MethodResponse::success(false);
    choose(VirtualBackgroundMode::oceanBeach);
    EXPECT_TRUE(media.cameraHiddenByBackground());
    EXPECT_FALSE(camera()->enabled());
    EXPECT_EQ(status, session::LocalMedia::backgroundFailedText());
    EXPECT_EQ(status->toStdString(),
              "The background could not start, so your camera picture is hidden. Choose "
              "\"Studio (default)\" to show your camera.");
    // The camera switch cannot show it while the background is failing.
    media.setCameraEnabled(true);
    EXPECT_FALSE(camera()->enabled());

    // The failed pair is not tried again; another background and back is.
    host.answer = MethodResponse::success(true);
    host.calls.clear();
    choose(VirtualBackgroundMode::oceanBeach);
    EXPECT_TRUE(host.calls.empty());
    media.setCameraEnabled(false);
    choose(VirtualBackgroundMode::blurSoft);
    // Success: no longer hidden, but the camera switch is off, so it stays off.
    EXPECT_FALSE(media.cameraHiddenByBackground());
    EXPECT_FALSE(camera()->enabled());
    choose(VirtualBackgroundMode::oceanBeach);
    EXPECT_EQ(host.calls.size(), 2u);

    // With the switch on, the next success shows the picture again.
    host.answer = MethodResponse::error("broken", "");
    choose(VirtualBackgroundMode::neonStudio);
    EXPECT_FALSE(camera()->enabled());
    host.answer = MethodResponse::success(true);
    model.setCameraOn(true);
    choose(VirtualBackgroundMode::blurStrong);
    EXPECT_TRUE(camera()->enabled());
}

TEST_F(CameraHandOverTest, AFailedStopWithNoBackgroundKeepsOrGivesBackThePicture)
{
    open();
    // A background fails and hides the camera, as the advice says.
    host.answer = MethodResponse::success(false);
    choose(VirtualBackgroundMode::blurSoft);
    ASSERT_FALSE(camera()->enabled());
    // Choosing "Studio (default)" shows the camera even when the stop fails:
    // with no background the raw camera is what the user asked for, and the
    // same choice again would send nothing.
    host.answer = MethodResponse::error("gone", "host went away");
    choose(VirtualBackgroundMode::none);
    EXPECT_EQ(host.methods().back(), "stop");
    EXPECT_FALSE(media.cameraHiddenByBackground());
    EXPECT_TRUE(camera()->enabled());

    // And a failed stop with the camera showing leaves it showing.
    host.answer = MethodResponse::success(true);
    choose(VirtualBackgroundMode::blurSoft);
    ASSERT_TRUE(camera()->enabled());
    host.answer = MethodResponse::error("gone", "host went away");
    choose(VirtualBackgroundMode::none);
    EXPECT_FALSE(media.cameraHiddenByBackground());
    EXPECT_TRUE(camera()->enabled());
}

}  // namespace
}  // namespace velmarine::looks
