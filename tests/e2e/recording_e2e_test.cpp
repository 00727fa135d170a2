// The host records the stage of a real call between two participants
// (velmarine-participant, each with its own microphone tone) for 5 s, through
// the record button and the host's real recorder; the saved MP4 is read back
// with libavformat.
#include <QFileInfo>
#include <QRegularExpression>

#include "tests/e2e/participant_room.h"
#include "tests/host/recorder/media_file_reader.h"
#include "tests/host/recorder/tone_meter.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::e2e {
namespace {

using namespace std::chrono_literals;
using testing::processEventsUntil;

using RecordingE2eTest = ParticipantRoomTest;

TEST_F(RecordingE2eTest, TheHostRecordsTheCallWithBothVoices)
{
    enterRoom(2);
    expectFullMesh();
    ParticipantProcess &host = *members[0];
    const int hostTone = host.tone();
    const int guestTone = members[1]->tone();

    host.send("record 5");
    ASSERT_TRUE(processEventsUntil([&] { return host.doneCount() > 0 || !host.errors().isEmpty(); }, 60s));
    ASSERT_TRUE(host.errors().isEmpty()) << host.errors().join('\n').toStdString();
    const QString file = host.recorded().value("path").toString();
    ASSERT_TRUE(QFileInfo(file).isFile()) << host.recorded().value("line").toString().toStdString();
    EXPECT_EQ(QFileInfo(file).absolutePath(), host.videosFolder());
    const QRegularExpressionMatch line = QRegularExpression(QStringLiteral("^Last recording · (\\d+)s · saved to "))
                                             .match(host.recorded().value("line").toString());
    ASSERT_TRUE(line.hasMatch());
    EXPECT_GE(line.captured(1).toInt(), 5);
    EXPECT_LE(line.captured(1).toInt(), 7);
    quitAll();

    const testing::FileReport report = testing::readMediaFile(file);
    ASSERT_TRUE(report.opened);
    ASSERT_TRUE(report.video.present);
    EXPECT_EQ(report.video.codec, AV_CODEC_ID_H264);
    EXPECT_GT(report.video.width, 0);
    EXPECT_EQ(report.video.width % 2, 0);
    EXPECT_EQ(report.video.height % 2, 0);
    EXPECT_GE(report.video.seconds(), 4.0);
    EXPECT_LE(report.video.seconds(), 7.0);
    const testing::DecodedVideo video = testing::decodeVideo(file);
    EXPECT_EQ(video.errors, 0);
    EXPECT_EQ(video.frames, report.video.packets);

    ASSERT_TRUE(report.audio.present);
    EXPECT_EQ(report.audio.codec, AV_CODEC_ID_AAC);
    const testing::DecodedAudio sound = testing::decodeAudio(file);
    ASSERT_GE(sound.sampleRate, 8000);
    const std::size_t second = std::size_t(sound.sampleRate);
    ASSERT_GE(sound.pcm.size(), 4 * second);
    // Both voices at once, from the first second to the last: the host's own
    // microphone and the guest's as the call brought it.
    for (std::size_t from = second / 2; from + second / 5 <= sound.pcm.size() - second / 2; from += second) {
        SCOPED_TRACE(from);
        const std::size_t to = from + second / 5;
        const double own = testing::toneAmplitude(sound.pcm, hostTone, sound.sampleRate, from, to);
        const double guest = testing::toneAmplitude(sound.pcm, guestTone, sound.sampleRate, from, to);
        EXPECT_GT(own, 0.05);
        EXPECT_GT(guest, 0.05);
        // A pitch neither speaks stays far below both.
        EXPECT_LT(testing::toneAmplitude(sound.pcm, (hostTone + guestTone) / 2.0, sound.sampleRate, from, to),
                  std::min(own, guest) / 5);
    }
}

}  // namespace
}  // namespace velmarine::e2e
