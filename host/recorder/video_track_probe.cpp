#include "host/recorder/video_track_probe.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace velmarine::host {

bool VideoTrackProbe::hasVideoFrames(const QString &path)
{
    AVFormatContext *input = nullptr;
    if (avformat_open_input(&input, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return false;
    bool found = false;
    const int video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video >= 0) {
        // A regular MP4 knows its sample count; a fragmented one is read up to its first video packet.
        found = input->streams[video]->nb_frames > 0;
        AVPacket *packet = av_packet_alloc();
        while (!found && packet && av_read_frame(input, packet) >= 0) {
            found = packet->stream_index == video;
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    avformat_close_input(&input);
    return found;
}

}  // namespace velmarine::host
