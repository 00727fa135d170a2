#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace velmarine::testing {

// What libavformat says about one stream of a file.
struct StreamReport
{
    bool present = false;
    AVCodecID codec = AV_CODEC_ID_NONE;
    int profile = 0;
    int width = 0;
    int height = 0;
    AVRational timeBase{0, 1};
    std::int64_t packets = 0;
    std::int64_t durationTicks = 0;  // sum of packet durations
    bool everyPacketHasDuration = true;
    bool ptsEqualsDts = true;  // no frame reordering
    std::int64_t firstPts = 0;
    std::vector<std::int64_t> keyFrames;  // packet numbers of key frames
    int sampleRate = 0;
    int channels = 0;
    AVColorRange colorRange = AVCOL_RANGE_UNSPECIFIED;
    AVColorSpace colorSpace = AVCOL_SPC_UNSPECIFIED;

    double seconds() const { return static_cast<double>(durationTicks) * timeBase.num / timeBase.den; }
};

struct FileReport
{
    bool opened = false;
    StreamReport video;
    StreamReport audio;
    QStringList topLevelBoxes;  // e.g. ftyp, moov, mdat
};

// Opens a file with libavformat and reads every packet.
FileReport readMediaFile(const QString &path);

// Decodes the video track; YUV samples of the first frame at the given points.
struct DecodedVideo
{
    int frames = 0;
    int errors = 0;
    struct Sample
    {
        int y = 0;
        int u = 0;
        int v = 0;
    };
    std::vector<Sample> firstFrameSamples;
    std::vector<double> frameSeconds;  // presentation time of every frame
    std::vector<int> centreLuma;       // Y at the centre of every frame
};
DecodedVideo decodeVideo(const QString &path, const std::vector<std::pair<int, int>> &points = {});

// Decodes the audio track: sample count, root mean square level (0..1) and the
// mono samples themselves.
struct DecodedAudio
{
    std::int64_t samples = 0;
    double rms = 0.0;
    int sampleRate = 0;
    double startSeconds = 0.0;  // presentation time of pcm[0]
    std::vector<float> pcm;
};
DecodedAudio decodeAudio(const QString &path);

}  // namespace velmarine::testing
