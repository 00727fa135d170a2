// The recording's small rules: the quality table, the capture schedule, the
// stop's messages, the private temporary folder and the sweep of old temporary
// recordings.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <utime.h>

#include "app/session/recording/capture_schedule.h"
#include "app/session/recording/recording_outcome.h"
#include "app/session/recording/recording_quality.h"
#include "app/session/saving/recording_sweep.h"
#include "app/session/saving/recording_temp_folder.h"

namespace velmarine::session {
namespace {

using channels::ChannelMap;
using channels::ChannelValue;
using namespace std::chrono_literals;

// Pins down the recording's decisions that need no stage and no encoder, calling each function
// directly and comparing exact values and message texts. Quality, schedule and stop answers run
// from tables of cases, each failure labelled with its input or case name. The schedule is driven
// by a fake clock plus the Qt event loop, so its timings are exact. The folder and sweep tests
// work on real files in temporary directories, because permissions, links and file ages are what
// they check.
TEST(RecordingQualityTest, PresetsAndTheAutoTable)
{
    EXPECT_EQ(presetQuality(1), (RecordingQuality{640, 15, "Standard 360p"}));
    EXPECT_EQ(presetQuality(2), (RecordingQuality{960, 24, "540p"}));
    EXPECT_EQ(presetQuality(3), (RecordingQuality{1280, 24, "HD 720p"}));
    EXPECT_EQ(presetQuality(4), (RecordingQuality{1920, 24, "Full HD 1080p"}));
    // Numbers on either side of 1 to 4 give an empty optional instead of being clamped to the
    // nearest preset, so a caller has to handle the no-preset case itself.
    for (const int autoValue : {0, 5, -1, 99})
        EXPECT_FALSE(presetQuality(autoValue).has_value()) << autoValue;

    struct Case
    {
        double x;
        RecordingQuality expected;
    };
    // Slower frames select smaller or slower recordings. The first limit lies just above 75: 75
    // still gets 960 at 15 fps, while 75.2 drops to 640 although its text also reads 75 ms.
    // Likewise 27.5 gets 1280 although its text reads 28 ms, the same figure as the 960 case above
    // it.
    const std::vector<Case> cases{
        {80, {640, 15, "Auto: 360p (this device took 80 ms per frame)"}},
        {75.2, {640, 15, "Auto: 360p (this device took 75 ms per frame)"}},
        {75, {960, 15, "Auto: 540p @15 fps (75 ms per frame)"}},
        {50, {960, 15, "Auto: 540p @15 fps (50 ms per frame)"}},
        {45, {960, 24, "Auto: 540p @24 fps (45 ms per frame)"}},
        {28, {960, 24, "Auto: 540p @24 fps (28 ms per frame)"}},
        // Compared unrounded, written rounded half away from zero.
        {27.5, {1280, 24, "Auto: HD 720p (28 ms per frame)"}},
        {27.4, {1280, 24, "Auto: HD 720p (27 ms per frame)"}},
        {0, {1280, 24, "Auto: HD 720p (0 ms per frame)"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(autoQuality(c.x), c.expected) << c.x;
}

// Ticks belong on multiples of the interval counted from start(), here 41, 82, 123 and so on.
// Measuring the next tick from the previous one instead would let each delay add up and lower the
// frame rate.
TEST(CaptureScheduleTest, TicksKeepToTheGridAndALateTickDropsWhatItOverran)
{
    struct Case
    {
        const char *name;
        std::vector<std::chrono::milliseconds> steps;  // how the clock moves, one step at a time
        std::vector<std::chrono::milliseconds> ticks;  // the clock's time at each tick
    };
    // In the long stall the clock jumps over 24 grid points, the last at 984 ms. One tick comes at
    // 1000, and the next at 25 * 41 = 1025.
    const std::vector<Case> cases{
        {"on time", {41ms, 41ms, 41ms}, {41ms, 82ms, 123ms}},
        {"in small steps", std::vector<std::chrono::milliseconds>(130, 1ms), {41ms, 82ms, 123ms}},
        // Late by less than an interval: the next tick comes sooner, on the grid.
        {"late", {60ms, 22ms, 41ms}, {60ms, 82ms, 123ms}},
        // A stall over two grid points: one tick for it, then back on the grid
        // (164 ms, not 141 + 41), and never a burst of the ones missed.
        {"stall", {41ms, 100ms, 23ms, 41ms}, {41ms, 141ms, 164ms, 205ms}},
        {"long stall", {1000ms, 25ms}, {1000ms, 1025ms}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto clock = std::make_shared<util::FakeClock>();
        // The offset is not a multiple of 41 ms, so a grid laid from the clock's zero instead of
        // from start() would give other tick times and fail.
        clock->advance(5s);  // any origin
        const auto origin = clock->now();
        CaptureSchedule schedule(clock, 41ms);
        std::vector<std::chrono::milliseconds> ticks;
        // The slot runs directly inside the emit, so the time it reads is the fake clock's time at
        // that tick.
        QObject::connect(&schedule, &CaptureSchedule::tick, [&] {
            ticks.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(clock->now() - origin));
        });
        schedule.start();
        for (const auto step : c.steps) {
            clock->advance(step);
            // Moving the fake clock runs nothing by itself. Several rounds of the event loop let
            // pending work finish before the next step; otherwise a tick would be noted with a
            // later time.
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
        }
        EXPECT_EQ(ticks, c.ticks);
    }
}

// The path is judged first, then the encoded count, and only then is a recording savable. An empty
// reason means it can be saved.
TEST(RecordingOutcomeTest, StopAnswersAndTheirMessages)
{
    const FrameCounters none{};
    // Used for a savable case too: capture errors add detail to a failure message but do not make
    // a recording unsavable.
    const FrameCounters failing{12, 3, QStringLiteral("snapshot null")};
    struct Case
    {
        const char *name;
        ChannelValue answer;
        FrameCounters counters;
        std::optional<QString> reason;
    };
    const QString noVideo = QStringLiteral("The recording captured no video, so it was not saved.\n\nDetails: ");
    // A path that isn't text gives "Nothing was recorded." even with 9 encoded frames. A missing
    // count, NaN and 0.4 all count as no video, while 24.0 is accepted like an integer. An encoder
    // error beside 100 encoded frames doesn't stop the save.
    const std::vector<Case> cases{
        {"null", ChannelValue(), none, QStringLiteral("Nothing was recorded.")},
        {"path not text", ChannelMap{{"path", std::int64_t{3}}, {"encoded", std::int64_t{9}}}, none,
         QStringLiteral("Nothing was recorded.")},
        {"encoded missing", ChannelMap{{"path", "/t/velmarine_1.mp4"}}, none,
         noVideo + "frames sent 0, capture errors 0, encoder: no error reported."},
        {"encoded 0 with errors",
         ChannelMap{{"path", "/t/v.mp4"}, {"encoded", std::int64_t{0}}, {"error", "x264 gone"}}, failing,
         noVideo + "frames sent 12, capture errors 3 (snapshot null), encoder: x264 gone."},
        {"encoded as a real", ChannelMap{{"path", "/t/v.mp4"}, {"encoded", 0.4}}, none,
         noVideo + "frames sent 0, capture errors 0, encoder: no error reported."},
        {"encoded NaN", ChannelMap{{"path", "/t/v.mp4"}, {"encoded", std::nan("")}}, none,
         noVideo + "frames sent 0, capture errors 0, encoder: no error reported."},
        {"saved", ChannelMap{{"path", "/t/v.mp4"}, {"encoded", std::int64_t{100}}, {"error", "late audio"}}, failing,
         std::nullopt},
        {"saved, encoded as a real", ChannelMap{{"path", "/t/v.mp4"}, {"encoded", 24.0}}, none, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(unsavableReason(StopAnswer::read(c.answer), c.counters), c.reason) << c.name;

    // The encoder's error is read even when the answer has no path.
    EXPECT_EQ(StopAnswer::read(ChannelMap{{"error", "late audio"}}).encoderError, "late audio");
    // Milliseconds round to the nearest second, with the half going up: 3499 gives 3, 3500 gives
    // 4, and 400 gives 0.
    EXPECT_EQ(wholeSeconds(3600), 4);
    EXPECT_EQ(wholeSeconds(3499), 3);
    EXPECT_EQ(wholeSeconds(3500), 4);
    EXPECT_EQ(wholeSeconds(400), 0);
    EXPECT_EQ(savedMessage(3600, "/home/a/Videos/Velmarine/velmarine_1.mp4", ""),
              "Saved 4s recording to velmarine_1.mp4");
    // The %1 in the file name must come through literally and not be taken for a QString::arg
    // placeholder. A minute or more is still written in seconds, and a non-empty encoder error
    // follows after a blank line.
    EXPECT_EQ(savedMessage(61000, "/v/%1.mp4", "late audio"), "Saved 61s recording to %1.mp4\n\nlate audio");
    EXPECT_EQ(lastRecordingLine(3600, "/v/velmarine_1.mp4"), "Last recording · 4s · saved to /v/velmarine_1.mp4");
    EXPECT_EQ(saveFailedMessage("disk full"), "Recorded, but saving to your gallery failed: disk full");
    EXPECT_EQ(stopFailedMessage("busy"), "Stopping the recording failed: busy");
}

TEST(RecordingTempFolderTest, PrivateFolderOrAFreshOneWhenTheNameIsNotOurs)
{
    QTemporaryDir root;
    QString error;
    const QString folder = recordingTempFolder(root.path(), &error);
    ASSERT_FALSE(folder.isEmpty()) << error.toStdString();
    struct stat info = {};
    // lstat describes the entry itself, so a link would show up as a link and not as the folder it
    // points to.
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(recordingTempFolder(root.path(), &error), folder) << "the same folder on the next run";

    // Our own folder left too open is narrowed.
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(recordingTempFolder(root.path(), &error), folder);
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A link or a file under the name is never used.
    QTemporaryDir elsewhere;
    QTemporaryDir linked;
    const QString name = QStringLiteral("/velmarine-%1").arg(::getuid());
    // The link leads to a real, writable directory, so code that followed it would succeed without
    // noticing. The returned folder must have another name, yet stay under the same root with the
    // same prefix and private mode.
    ASSERT_TRUE(QFile::link(elsewhere.path(), linked.path() + name));
    const QString instead = recordingTempFolder(linked.path(), &error);
    EXPECT_FALSE(instead.isEmpty());
    EXPECT_NE(instead, linked.path() + name);
    EXPECT_TRUE(instead.startsWith(linked.path() + "/velmarine-"));
    ASSERT_EQ(::lstat(QFile::encodeName(instead).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // Missing parent directories are not created: the result is empty and the error text says why.
    EXPECT_TRUE(recordingTempFolder(root.filePath("missing/deeper"), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(RecordingSweepTest, DeletesOnlyOldRegularFilesWithThePrefix)
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    const auto make = [](const QString &path, std::chrono::hours age) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        const auto when = std::chrono::system_clock::now() - age;
        const time_t seconds = std::chrono::system_clock::to_time_t(when);
        const struct utimbuf times
        {
            // Access time, then modification time. They are set after the file is closed, since
            // writing would make it look new again.
            seconds, seconds
        };
        ::utime(QFile::encodeName(path).constData(), &times);
    };
    const QString old = dir.filePath("velmarine_1000.mp4");
    const QString oldWav = dir.filePath("velmarine_1000.wav");
    const QString fresh = dir.filePath("velmarine_2000.mp4");
    const QString noPrefix = dir.filePath("other_velmarine_3000.mp4");
    // Old enough and correctly named, but outside the swept directory and reachable only through
    // the link, so it shows whether the sweep follows links.
    const QString target = outside.filePath("velmarine_4000.mp4");
    const QString link = dir.filePath("velmarine_link.mp4");
    const QString folder = dir.filePath("velmarine_folder");
    // The ages of 49 and 47 hours lie on either side of the lifetime, so the two files show which
    // way the cutoff works.
    make(old, std::chrono::hours(49));
    make(oldWav, std::chrono::hours(72));
    make(fresh, std::chrono::hours(47));
    make(noPrefix, std::chrono::hours(100));
    make(target, std::chrono::hours(100));
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(QDir().mkpath(folder));
    make(folder + "/velmarine_5000.mp4", std::chrono::hours(100));

    // The cutoff is a point in time, and the result is the number of files deleted: here the old
    // mp4 and the old wav, so the extension doesn't matter.
    EXPECT_EQ(sweepOldRecordings(dir.path(), std::chrono::system_clock::now() - kTemporaryRecordingLifetime), 2);
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_FALSE(QFile::exists(oldWav));
    EXPECT_TRUE(QFile::exists(fresh));
    EXPECT_TRUE(QFile::exists(noPrefix));
    // Asks about the link itself, because QFile::exists would follow it and report on the target.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFile::exists(target));
    // The sweep doesn't descend into subfolders, even one whose own name has the prefix.
    EXPECT_TRUE(QFile::exists(folder + "/velmarine_5000.mp4"));
    // A missing directory counts as nothing to delete.
    EXPECT_EQ(sweepOldRecordings(dir.filePath("missing"), std::chrono::system_clock::now()), 0);
}

}  // namespace
}  // namespace velmarine::session
