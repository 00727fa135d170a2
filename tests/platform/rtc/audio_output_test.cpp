// The sound output of the remote voices: it says once, and why, when it cannot play.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <mutex>
#include <vector>

#include "platform/rtc/audio_output.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/sound_output_status.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::rtc {
namespace {

using velmarine::testing::runEventLoopFor;

struct Reports
{
    std::mutex mutex;
    std::vector<QString> seen;
    AudioOutput::FailureHandler handler()
    {
        return [this](const QString &why) {
            std::lock_guard lock(mutex);
            seen.push_back(why);
        };
    }
    std::size_t count()
    {
        std::lock_guard lock(mutex);
        return seen.size();
    }
};

TEST(AudioOutputTest, ReportsOnceWhenItCannotPlayAndNeverWhenItPlays)
{
    RtcEngine::shared();  // GStreamer is ready
    std::vector<float> silence(480, 0.0f);
    const AudioBuffer chunk{silence.data(), 480, 1, 48000};

    Reports missing;
    {
        AudioOutput output(missing.handler(), "velmarine-no-such-sink");
        for (int i = 0; i < 3; ++i)
            output.push(chunk);
    }
    ASSERT_EQ(missing.count(), 1u);
    EXPECT_TRUE(missing.seen[0].contains(QStringLiteral("velmarine-no-such-sink"))) << missing.seen[0].toStdString();
    EXPECT_TRUE(missing.seen[0].contains(QStringLiteral("remote voices are not played")));

    Reports playing;
    {
        AudioOutput output(playing.handler(), "fakesink");
        for (int i = 0; i < 10; ++i)
            output.push(chunk);
        runEventLoopFor(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(playing.count(), 0u);
}

TEST(AudioOutputTest, StatusKeepsAndReportsTheFirstProblemOnly)
{
    SoundOutputStatus status;
    QSignalSpy failed(&status, &SoundOutputStatus::failed);
    EXPECT_FALSE(status.problem().has_value());
    status.report(QStringLiteral("no sound server"));
    status.report(QStringLiteral("device gone"));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0][0].toString(), QStringLiteral("no sound server"));
    EXPECT_EQ(status.problem(), QStringLiteral("no sound server"));
}

}  // namespace
}  // namespace velmarine::rtc
