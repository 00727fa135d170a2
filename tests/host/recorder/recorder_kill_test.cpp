// A recorder process killed mid-recording leaves a file that plays up to about
// its last second.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "tests/host/recorder/media_file_reader.h"

using namespace velmarine::testing;

TEST(RecorderKill, KilledRecordingKeepsAllButAboutTheLastSecond)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("velmarine_killed.mp4");
    constexpr int kFps = 24;
    constexpr long long kKillAfter = 4 * kFps;

    QProcess helper;
    helper.setProcessChannelMode(QProcess::SeparateChannels);
    helper.start(QStringLiteral(VELMARINE_KILL_HELPER), {path, "320", "240", QString::number(kFps)});
    ASSERT_TRUE(helper.waitForStarted());
    long long appended = 0;
    QByteArray pending;
    while (appended < kKillAfter) {
        ASSERT_TRUE(helper.waitForReadyRead(10000)) << helper.readAllStandardError().toStdString();
        // A read can end in the middle of a line, so the tail stays in `pending` until its newline
        // comes. Otherwise "appended 9" followed by "6" would count as 9 instead of 96.
        pending += helper.readAllStandardOutput();
        qsizetype newline;
        while ((newline = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(newline);
            pending.remove(0, newline + 1);
            if (line.startsWith("appended "))
                appended = line.mid(9).toLongLong();
        }
    }
    helper.kill();  // SIGKILL: no chance to finish the file
    ASSERT_TRUE(helper.waitForFinished());
    // Shows that the signal ended the helper, and that it had not already exited by itself, as it
    // does when the start fails.
    EXPECT_EQ(helper.exitStatus(), QProcess::CrashExit);

    const FileReport file = readMediaFile(path);
    ASSERT_TRUE(file.opened) << "a killed recording stays a readable fragmented MP4";
    EXPECT_TRUE(file.topLevelBoxes.contains("moof"));
    EXPECT_TRUE(file.audio.present);
    const DecodedVideo decoded = decodeVideo(path);
    // Measured against the last count read before the kill; the helper may have appended a few
    // more. With 96 counted, 58 decoded frames lose 38 / 24 = 1.58 s and pass, while 57 lose 1.63
    // s and fail.
    const double lostSeconds = static_cast<double>(appended - decoded.frames) / kFps;
    std::printf("appended %lld frames, %d decode (%.2f s lost), %d decode errors\n", appended, decoded.frames,
                lostSeconds, decoded.errors);
    EXPECT_GT(decoded.frames, 0);
    EXPECT_LE(lostSeconds, 1.6) << "about one fragment plus the encoder's delay";
}
