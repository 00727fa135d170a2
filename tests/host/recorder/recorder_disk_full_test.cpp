// A recording onto a small disk that fills up, against the real writer. The
// disk is a tmpfs mounted inside the private mount namespace that
// scripts/mountns-run makes, so nothing of it reaches the machine.
#include <gtest/gtest.h>

#include "tests/host/recorder/media_file_reader.h"
#include "tests/host/recorder/recorder_harness.h"
#include "tests/support/small_disk.h"

using namespace velmarine;
using namespace velmarine::testing;
using channels::ChannelValue;
using channels::MethodResponse;

namespace {

// Pictures of noise, which the encoder cannot make small.
QByteArray noiseFrame(int w, int h, std::uint32_t seed)
{
    QByteArray bytes(static_cast<qsizetype>(w) * h * 4, Qt::Uninitialized);
    std::uint32_t state = seed * 2654435761u + 1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

TEST(RecorderDiskFull, AFullDiskEndsTheRecordingAtOnceAndKeepsWhatWasWritten)
{
    if (!SmallDisk::privateMounts())
        GTEST_SKIP() << "mounts a tmpfs: run inside scripts/mountns-run";
    RecorderHarness h;
    const QString folder = h.dir.filePath(QStringLiteral("small-disk"));
    const SmallDisk disk(folder, "1m");
    ASSERT_TRUE(disk.mounted()) << disk.error();
    h.path = folder + QStringLiteral("/velmarine_3.mp4");
    ASSERT_TRUE(h.start(320, 240, 24).isSuccess());

    int accepted = 0;
    int firstRefused = -1;
    int sent = 0;
    for (; sent < 3000 && h.interrupted == 0; ++sent) {
        if (h.frame(320, 240, noiseFrame(320, 240, static_cast<std::uint32_t>(sent))))
            ++accepted;
        else if (firstRefused < 0)
            firstRefused = sent;
    }
    h.settle();
    ASSERT_EQ(h.interrupted, 1) << "the app is told";
    EXPECT_TRUE(h.lastInterruption["reason"] == ChannelValue(QStringLiteral("the disk is full")));
    // The refusal that met the full disk ended the recording; the app heard at once.
    ASSERT_GE(firstRefused, 0);
    EXPECT_LE(sent - firstRefused, 2);
    EXPECT_FALSE(h.frame(320, 240, noiseFrame(320, 240, 0))) << "nothing more is taken";

    const MethodResponse stopped = h.stop();
    EXPECT_TRUE(stopped.value["error"] == ChannelValue(QStringLiteral("Recording stopped early: the disk is full.")));
    EXPECT_TRUE(stopped.value["encoded"] == ChannelValue(std::int64_t{accepted}));
    EXPECT_TRUE(stopped.value["path"] == ChannelValue(h.path));

    // What was written reads back whole: the fragment the disk cut short is gone.
    const FileReport report = readMediaFile(h.path);
    ASSERT_TRUE(report.opened);
    EXPECT_GT(report.video.packets, 0);
    const DecodedVideo decoded = decodeVideo(h.path);
    EXPECT_EQ(decoded.errors, 0);
    EXPECT_GT(decoded.frames, 0);
    EXPECT_LE(decoded.frames, accepted);
    EXPECT_EQ(decoded.frames, report.video.packets);
}

}  // namespace
